# Configures, builds and runs the consumer project in a fresh build folder.
#   cmake -DCONSUMER_SOURCE=... -DCONSUMER_BUILD=... -DLOOMVANE_ROOT=... -DGENERATOR=...
#         -DCXX_COMPILER=... -DBUILD_TYPE=... [-DEXTRA_ARGS=a;b] -P check.cmake
file(REMOVE_RECURSE "${CONSUMER_BUILD}")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${CONSUMER_SOURCE}" -B "${CONSUMER_BUILD}" -G "${GENERATOR}"
          "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
          "-DLOOMVANE_ROOT=${LOOMVANE_ROOT}" ${EXTRA_ARGS}
  RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "configuring the consumer failed")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${CONSUMER_BUILD}" RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "building the consumer failed")
endif()

# EXCLUDE_FROM_ALL: only what the consumer links may have been built.
if(EXISTS "${CONSUMER_BUILD}/loomvane/src/desk/loomvane")
  message(FATAL_ERROR "building the consumer also built the Loomvane application")
endif()

execute_process(COMMAND "${CONSUMER_BUILD}/read_tiny_dst" RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the consumer could not read its design")
endif()
