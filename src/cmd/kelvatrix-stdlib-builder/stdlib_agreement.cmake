# cmake -P: checks the Go standard-library stubs against Go's own package bytes.
# The stubs become the package kelvatrix/stdlib/bytes of a scratch GOPATH, the
# agreement tests the package kelvatrix/stdlib/agreement beside it; then go vet and
# go test run over both. Variables: GO, STUBS, TESTS, WORK.
set(package ${WORK}/src/kelvatrix/stdlib/bytes)
set(agreement ${WORK}/src/kelvatrix/stdlib/agreement)
file(REMOVE_RECURSE ${WORK}/src)
file(MAKE_DIRECTORY ${package} ${agreement})

file(GLOB sources ${STUBS}/*.go ${TESTS}/*.go)
foreach(source IN LISTS sources)
  if(source MATCHES "_test\\.go$")
    file(COPY ${source} DESTINATION ${agreement})
  else()
    file(COPY ${source} DESTINATION ${package})
  endif()
endforeach()

set(go_env ${CMAKE_COMMAND} -E env GO111MODULE=off GOFLAGS= GOPATH=${WORK} GOCACHE=${WORK}/gocache CGO_ENABLED=0)
foreach(step "vet;kelvatrix/stdlib/bytes;kelvatrix/stdlib/agreement" "test;-count=1;kelvatrix/stdlib/agreement")
  execute_process(COMMAND ${go_env} ${GO} ${step} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "go ${step} failed")
  endif()
endforeach()
