# Thin layer over the CMake presets: `make` sets up, builds both builds and fills dist/;
# `make test` runs every test of both builds (the Windows ones under Wine).
.PHONY: all setup native windows dist test clean

all: dist

setup:
	@scripts/setup

native: setup
	cmake --preset native
	cmake --build --preset native

windows: setup
	cmake --preset windows
	cmake --build --preset windows

dist: native windows
	cmake --install build/windows --prefix dist
	cmake --install build/native --prefix dist/linux

test: native windows
	ctest --preset native
	ctest --preset windows

clean:
	rm -rf build dist
