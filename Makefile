# Entry points. Every target installs missing packages first.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
ARGS ?=

.PHONY: all deps configure build run test bench fuzz web web-test clean

all: build

deps:
	@scripts/setup-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE=TRUE >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the game: no tests, no benchmarks; nothing printed but the build's progress and the game's own log.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target slime -- --no-print-directory
	@$(BUILD)/slime $(ARGS)

test: deps
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSLIME_SANITIZE=ON -DCGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE=TRUE >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b" --benchmark_min_time=0.2; done

fuzz:
	@scripts/setup-deps --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIME_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@FUZZ_ARGS="$(FUZZ_ARGS)" scripts/run-fuzzers $(FUZZ_BUILD)

# The game as a web page (WebAssembly) in $(WEB_BUILD)/page, and its test in headless chromium.
web:
	@scripts/build-web $(WEB_BUILD) $(JOBS)

web-test: web
	@JOBS=$(JOBS) scripts/test-web $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
