# Wraps CMake so that the two set-up commands are `make demo` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

PREFIX ?= /usr/local
# A staging folder that install and uninstall put the prefix under, as packagers do.
DESTDIR ?=

# The recipes that use dev/lib.sh need bash.
SHELL := /bin/bash

.PHONY: all tools googletest demo pictures install uninstall package windows test test-main \
  test-sanitize test-fuzz test-package test-publish test-setup test-chart test-screen test-demo \
  test-windows fuzz fuzz-build bench clean

all: tools

# The four programs alone: a C++ compiler, CMake and make are all they need.
tools:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target programs

# A small whole contest of three parts, written as its service writes it,
# and its site with the tables in the pages, which a browser opens from the
# disk (the tables alone declare no character set); with Chromium, the
# pictures the README shows. It prints where each page is.
demo: tools
	@dev/demo.sh $(BUILD)

# The README's pictures, taken again by make demo, into doc/images.
pictures: demo
	@[ -f $(BUILD)/demo/pictures/screen.png ] || { echo "make pictures needs chromium and python3"; exit 1; }
	cp $(BUILD)/demo/pictures/standings.png $(BUILD)/demo/pictures/screen.png doc/images/

# The programs, their man pages and the units, as `cmake --install` puts
# them, under DESTDIR when it is given; uninstall takes away each file an
# install with the same PREFIX and DESTDIR puts there.
install: tools
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall: tools
	DESTDIR="$(DESTDIR)" dev/uninstall.sh $(BUILD) $(PREFIX)

# A Debian package, built by dpkg-buildpackage from a copy of the sources;
# prints the path of the .deb.
package:
	@dev/build-package.sh $(BUILD)

# The four programs for Windows, cross-built with mingw-w64, and a zip of
# them with the Windows README, the manual pages as HTML, the pages a web
# server shows the tables in, the licence and the example contest, whose
# preview page the Linux tools write; prints the zip's path.
windows: tools
	@dev/need-package x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix || \
	  { echo "needs mingw-w64 (Debian package g++-mingw-w64-x86-64-posix)"; exit 1; }
	@dev/need-package mandoc mandoc || \
	  { echo "needs mandoc (Debian package mandoc), for the manual pages as HTML"; exit 1; }
	@dev/build-windows.sh $(WINDOWS_BUILD) $(BUILD)

# Every test, then every test again under AddressSanitizer and UBSan, then a
# short run of each fuzz target from its seeds, then the Debian package, the
# page published through nginx and Apache and loaded in Chromium, the setup
# command on copies of both servers' configurations, the standings' chart
# and the projector page in Chromium, make demo and its pages in Chromium,
# and the Windows build under Wine.
test: test-main test-sanitize test-fuzz test-package test-publish test-setup test-chart test-screen \
  test-demo test-windows

googletest:
	@dev/need-package /usr/include/gtest/gtest.h libgtest-dev || \
	  { echo "the tests need GoogleTest (Debian package libgtest-dev)"; exit 1; }

test-main: googletest
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSCOREBOARD_WERROR=ON -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: googletest
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCOREBOARD_WERROR=ON \
	  -DSCOREBOARD_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

fuzz-build:
	dev/ensure-fuzzer.sh
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DSCOREBOARD_WERROR=ON -DSCOREBOARD_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz:
	@. dev/lib.sh; dev/ensure-fuzzer.sh; or_skip $$? "fuzz targets" "no libFuzzer on this machine"; \
	$(MAKE) --no-print-directory fuzz-build && ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS)

test-package: test-main
	dev/test-package.sh $(BUILD)

test-publish: test-main
	@. dev/lib.sh && need_or_skip "publish test" python3 python3 && dev/test-publish.py $(BUILD)

test-setup: test-main
	dev/test-setup.sh $(BUILD)

test-chart: test-main
	@. dev/lib.sh && need_or_skip "chart test" python3 python3 && dev/test-chart.py $(BUILD)

test-screen: test-main
	@. dev/lib.sh && need_or_skip "screen test" python3 python3 && dev/test-screen.py $(BUILD)

test-demo: test-main
	dev/test-demo.sh $(BUILD)

test-windows: test-main
	dev/test-windows.sh $(WINDOWS_BUILD) $(BUILD)

# Each target CMake builds (cmake/tests.cmake lists them), from its seeds.
fuzz: fuzz-build
	for binary in $(FUZZ_BUILD)/*_fuzz; do \
	  target=$$(basename $$binary _fuzz); \
	  $$binary -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=fuzz/corpus/$$target/crash- \
	    $(FUZZ_BUILD)/fuzz-scratch/$$target fuzz/corpus/$$target || exit 1; \
	done

bench: tools
	cmake --build $(BUILD) -j $(JOBS) --target make_contest sync_cost bench_floor bench_timer \
	  bench_ranking
	bench/run_bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
