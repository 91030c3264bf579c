# make run   build the program and start it (simulated units unless real FrontPanel is linked)
# make test  install what is missing, build, and run every test
# make package  the Debian package of the release build, in build/release/package/
# make bench measured figures against references (README, Performance); make soak: the long runs
SHELL := /bin/bash
.DEFAULT_GOAL := test

# Debian packages the build and the tests need; the one place they are named.
DEB_PACKAGES := cmake ninja-build g++ pkg-config libfmt-dev libbrotli-dev nlohmann-json3-dev \
  libboost-dev libgtest-dev libgmock-dev libbenchmark-dev libgtk-3-dev libwebkit2gtk-4.1-dev \
  libx11-dev libxdamage-dev xvfb xauth x11-utils imagemagick webkit2gtk-driver chromium fonts-dejavu-core \
  clang clang-format libclang-rt-14-dev dpkg-dev desktop-file-utils icnsutils libgudev-1.0-dev umockdev libumockdev-dev python3 \
  dbus-daemon

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PRESET ?= dev
BUILD_DIR := build/$(PRESET)

.PHONY: deps deps-debian deps-node ui configure build test test-asan test-tsan run clean bench soak fuzz fuzz-build package

deps: deps-debian deps-node

deps-debian:
	@missing=$$(for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if ! command -v node >/dev/null || ! command -v npm >/dev/null; then missing="$$missing nodejs npm"; fi; \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

deps-node:
	@if [ -f ui/package.json ]; then \
	  if [ ! -f ui/node_modules/.package-lock.json ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then \
	    cd ui && npm ci --no-audit --no-fund; \
	  fi; \
	fi

ui: deps
	@if [ -f ui/package.json ]; then cd ui && npm run --silent build; fi

configure: deps
	cmake --preset $(PRESET)

build: configure ui
	cmake --build --preset $(PRESET)

test: PRESET := dev
test: build
	ctest --preset $(PRESET)
	@if [ -f ui/package.json ]; then cd ui && npm test; fi
	$(MAKE) fuzz

test-asan:
	$(MAKE) build PRESET=asan
	ctest --preset asan

test-tsan:
	$(MAKE) build PRESET=tsan
	ctest --preset tsan -LE window

# Release build with the benchmarks, in its own folder; prints the figures with their targets.
BENCH_DIR := build/bench
bench: deps ui
	cmake --preset dev -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DTESSARO_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) --target fenwir-tessaro page_serving_bench inventory_bench bare_window screen_watch
	python3 bench/run.py $(BENCH_DIR)

# The long versions of the soak and load tests.
SOAK_INVENTORIES ?= 20000
soak: build
	TESSARO_SOAK_INVENTORIES=$(SOAK_INVENTORIES) ctest --preset dev -L soak --verbose
	ctest --preset dev -R BridgeLoad --repeat until-fail:10

# libFuzzer harnesses (clang); `make fuzz` is the short run in `make test`,
# FUZZ_RUNS=1000000 the long one.
FUZZ_DIR := build/fuzz
FUZZ_RUNS ?= 100000
FUZZERS := page_path page_message
fuzz-build: deps
	cmake -S fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR)

fuzz: fuzz-build
	@for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$f; \
	  echo "fuzzing $$f: $(FUZZ_RUNS) inputs"; \
	  $(FUZZ_DIR)/$${f}_fuzzer -runs=$(FUZZ_RUNS) -max_len=4096 -timeout=10 -print_final_stats=1 \
	    $(FUZZ_DIR)/corpus/$$f fuzz/corpus/$$f > $(FUZZ_DIR)/$$f.log 2>&1 \
	    || { tail -n 60 $(FUZZ_DIR)/$$f.log; echo "fuzzing $$f failed"; exit 1; }; \
	  grep -E '^(Done|stat::number_of_executed_units)' $(FUZZ_DIR)/$$f.log; \
	done

# The release program, its resources, desktop entry and icon, packed by CPack.
package: PRESET := release
package: build
	cpack --config build/release/CPackConfig.cmake -B build/release/package

run: build
	@tools/run-program.sh $(BUILD_DIR)

clean:
	rm -rf build ui/build ui/.svelte-kit
