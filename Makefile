# The two commands a newcomer needs are `make play` and `make test`; each installs what is
# missing first.
JOBS ?= $(shell nproc)
STAMP := build/.setup-done

.PHONY: setup build build-asan play test test-release test-asan bench format clean

$(STAMP): scripts/setup
	bash scripts/setup
	@mkdir -p build && touch $(STAMP)

setup:
	bash scripts/setup
	@mkdir -p build && touch $(STAMP)

build/release/build.ninja: $(STAMP) CMakeLists.txt CMakePresets.json
	cmake --preset release

build/asan/build.ninja: $(STAMP) CMakeLists.txt CMakePresets.json
	cmake --preset asan

build: build/release/build.ninja
	cmake --build --preset release -j $(JOBS)

build-asan: build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)

play: build
	./build/release/vorn

test-release: build
	ctest --preset release -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

test: test-release test-asan

bench: build
	./build/release/bench/vorn_bench --benchmark_counters_tabular=true

format:
	find app Classes engine platform tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
