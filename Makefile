# make run   build the program and start it (simulated units unless real FrontPanel is linked)
# make test  install what is missing, build, and run every test
# make package  the Debian package of the release build, in build/release/package/
SHELL := /bin/bash
.DEFAULT_GOAL := test

# Debian packages the build and the tests need; the one place they are named.
DEB_PACKAGES := cmake ninja-build g++ pkg-config libfmt-dev libbrotli-dev nlohmann-json3-dev \
  libboost-dev libgtest-dev libgmock-dev libbenchmark-dev libgtk-3-dev libwebkit2gtk-4.1-dev \
  xvfb xauth x11-utils imagemagick webkit2gtk-driver chromium fonts-dejavu-core \
  clang libclang-rt-14-dev dpkg-dev desktop-file-utils icnsutils

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PRESET ?= dev
BUILD_DIR := build/$(PRESET)

.PHONY: deps deps-debian deps-node ui configure build test test-asan test-tsan run clean package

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

test-asan:
	$(MAKE) build PRESET=asan
	ctest --preset asan

test-tsan:
	$(MAKE) build PRESET=tsan
	ctest --preset tsan

# The release program, its resources, desktop entry and icon, packed by CPack.
package: PRESET := release
package: build
	cpack --config build/release/CPackConfig.cmake -B build/release/package

run: build
	@tools/run-program.sh $(BUILD_DIR)

clean:
	rm -rf build ui/build ui/.svelte-kit
