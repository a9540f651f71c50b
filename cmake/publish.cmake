# Run by the install (cmake --install --prefix), when the prefix is known:
# writes each publish/NAME.in given into the build folder as NAME, with the
# places the install puts things filled in, for the install rules after it.
#
#   @BINDIR@, @LIBEXECDIR@, @EXAMPLES@   the programs', the runner's and the
#                                        examples' folders, from the root
#   @BINDIR_FROM_EXAMPLES@, @RUNNER_FROM_EXAMPLES@
#                                        the programs' folder and the runner
#                                        from the examples' folder, so that an
#                                        unpacked package's run-once.sh runs
#                                        the programs beside it
#   @SANDBOX@                            publish/service-sandbox.in, the
#                                        services' one sandbox
#
# Set before it is included: publish_source (the publish/ folder),
# publish_build (the build folder), publish_files (the names), and the
# install folders publish_bindir, publish_libexecdir and publish_docdir,
# each relative to the prefix or absolute.

function(publish_absolute folder result)
  if(IS_ABSOLUTE "${folder}")
    set(${result} "${folder}" PARENT_SCOPE)
  else()
    set(${result} "${CMAKE_INSTALL_PREFIX}/${folder}" PARENT_SCOPE)
  endif()
endfunction()

publish_absolute("${publish_bindir}" bindir)
publish_absolute("${publish_libexecdir}" libexecdir)
publish_absolute("${publish_docdir}/examples/publish" examples)
file(RELATIVE_PATH bindir_from_examples "${examples}" "${bindir}")
file(RELATIVE_PATH runner_from_examples "${examples}" "${libexecdir}/scoreboard/scoreboard-run")
file(READ "${publish_source}/service-sandbox.in" sandbox)
string(STRIP "${sandbox}" sandbox)
foreach(name IN LISTS publish_files)
  file(READ "${publish_source}/${name}.in" text)
  foreach(place BINDIR LIBEXECDIR EXAMPLES BINDIR_FROM_EXAMPLES RUNNER_FROM_EXAMPLES SANDBOX)
    string(TOLOWER "${place}" variable)
    string(REPLACE "@${place}@" "${${variable}}" text "${text}")
  endforeach()
  file(WRITE "${publish_build}/${name}" "${text}")
endforeach()
