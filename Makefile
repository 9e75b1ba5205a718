# make play: installs what is missing, builds, starts the game.
# make test: the same, then every test (plain and under the sanitizers).
.PHONY: all deps build build-sanitize play test bench assets clean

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

test-stress: build-sanitize
	@scripts/test-stress

bench: build
	@scripts/bench

assets: deps
	@tools/assetgen/make-assets

clean:
	rm -rf build build-sanitize
