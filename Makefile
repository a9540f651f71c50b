# Wraps CMake so that the two set-up commands are `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build demo test clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	rm -rf $(BUILD)/demo
	mkdir -p $(BUILD)/demo
	cp -R examples/contest $(BUILD)/demo/contest
	cd $(BUILD)/demo/contest && ../../scoreboard
	@echo "$(abspath $(BUILD)/demo/contest/index.htm)"

test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSCOREBOARD_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
