# make play: installs what is missing, builds, starts the game.
# make test: the same, then every test (plain and under the sanitizers).
# make test-arm: the library alone, then the library and its logic tests on arm64 and armhf
# (cross-built, run under qemu-user); installs the cross tools on first use.
# make play-web / make test-web: the same game in a browser (WebAssembly), and its tests in
# a headless Chromium; their tools are installed only by these targets.
.PHONY: all deps build build-sanitize play test test-arm library-only test-stress bench assets docs clean deps-web
.PHONY: web play-web test-web

JOBS ?= $(shell nproc)

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

build-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)

play: build
	@scripts/play $(ARGS)

test: build build-sanitize
	@ctest --preset default
	@ctest --preset sanitize

library-only: deps
	@cmake --preset android-lib >/dev/null
	@cmake --build --preset android-lib -j $(JOBS)
	@scripts/check-library build-android-lib "Advanced Micro Devices X86-64" --library-only

test-arm: library-only
	@scripts/install-deps arm
	@cmake --preset arm64 >/dev/null
	@cmake --build --preset arm64 -j $(JOBS)
	@scripts/check-library build-arm64 AArch64
	@ctest --preset arm64 -j $(JOBS)
	@cmake --preset armhf >/dev/null
	@cmake --build --preset armhf -j $(JOBS)
	@scripts/check-library build-armhf ARM
	@ctest --preset armhf -j $(JOBS)

test-stress: build-sanitize
	@scripts/test-stress

bench: build
	@scripts/bench

assets: deps
	@tools/assetgen/make-assets

# The architecture diagram, from its Graphviz source.
docs:
	@scripts/install-deps docs
	@dot -Tpng -Gdpi=110 docs/architecture.dot -o docs/architecture.png

# Emscripten from Debian finds its JavaScript tools (acorn) through NODE_PATH.
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_PORT ?= 8080

deps-web:
	@scripts/install-deps web

web: deps-web
	@$(WEB_ENV) emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(WEB_ENV) cmake --build build-web -j $(JOBS)

play-web: web
	@scripts/serve-web --port $(WEB_PORT) --directory build-web

test-web: web
	@cd tests/web && npm test

clean:
	rm -rf build build-sanitize build-android-lib build-arm64 build-armhf build-web
