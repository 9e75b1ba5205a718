# make play: installs what is missing, builds, starts the game.
# make test: the same, then every test (plain and under the sanitizers).
# make play-web / make test-web: the same game in a browser (WebAssembly), and its tests in
# a headless Chromium; their tools are installed only by these targets.
.PHONY: all deps build build-sanitize play test bench assets docs clean deps-web web play-web test-web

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
	@echo "The game is at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build-web

test-web: web
	@cd tests/web && npm test

clean:
	rm -rf build build-sanitize build-web
