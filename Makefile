# The two commands a newcomer needs are `make play` and `make test`; each installs what is
# missing first. `make play` builds only the program and its content (`make game`), not the
# test suites or the benchmarks.
JOBS ?= $(shell nproc)
STAMP := build/.setup-done

.PHONY: setup game build build-asan play test test-release test-asan bench fuzz soak format clean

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

# The program, its resource tree and the host folder: the CMake target `vorn`.
game: build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target vorn

build: build/release/build.ninja
	cmake --build --preset release -j $(JOBS)

build-asan: build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)

play: game
	./build/release/vorn

test-release: build
	ctest --preset release -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

test: test-release test-asan

bench: build
	./build/release/bench/vorn_bench --benchmark_counters_tabular=true

# Each libFuzzer target for FUZZ_SECONDS (default 180) seconds; see docs/reliability.md.
FUZZ_SECONDS ?= 180
fuzz: $(STAMP)
	scripts/fuzz --jobs $(JOBS) --seconds $(FUZZ_SECONDS)

# The seeded random-play soak test on the release and the sanitizer build at once, each for
# SOAK_SECONDS (default 600) with SOAK_JOBS plays at a time, from seed SOAK_SEED (default: the
# clock, so each long run plays new plays; the seeds are printed); see docs/reliability.md.
SOAK_SECONDS ?= 600
SOAK_JOBS ?= 4
SOAK_SEED ?= $(shell date +%s)
soak: build/release/build.ninja build/asan/build.ninja
	cmake --build --preset release -j $(JOBS) --target test_soak
	cmake --build --preset asan -j $(JOBS) --target test_soak
	@export SOAK_SECONDS=$(SOAK_SECONDS) SOAK_JOBS=$(SOAK_JOBS); \
	SOAK_SEED=$(SOAK_SEED) ./build/release/tests/soak/test_soak & release=$$!; \
	SOAK_SEED=$$(($(SOAK_SEED) + 100000000)) ./build/asan/tests/soak/test_soak; asan=$$?; \
	wait $$release; release=$$?; \
	echo "soak: release build status $$release, sanitizer build status $$asan"; \
	test $$release -eq 0 && test $$asan -eq 0

format:
	find app Classes engine platform tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
