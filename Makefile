# zux and gorvex: the top-level build.
#   make demo    build everything and show ZUX.EXE at work in DOSBox
#   make test    build everything and run every test
#   make dist    the package to install on DOS: build/dist/ZUX.ZIP
#   make run     DOSBox in a window with the package installed, to try zux
#   make bench   the benchmarks (not part of make test)
#   make install the host zux, its shell functions and manual page, into
#                $(DESTDIR)$(PREFIX) (PREFIX /usr/local); make uninstall
#   make chooser-picture   docs/chooser.png anew, from the FreeDOS screen
#   make fuzz    the fuzz targets, each for FUZZ_SECONDS (not part of make test)

BUILD := build
HOST := $(BUILD)/host
HOST_SAN := $(BUILD)/host-san
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# CMAKE_FLAGS: more options for the host build's configuration.
CONFIGURE_HOST := cmake -S . -B $(HOST) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 2

.PHONY: all setup host host-san dos boot test test-host test-dos test-boot test-freedos \
        chooser-picture demo dist package run bench fuzz clean install uninstall

all: host dos boot

# Tools the builds and tests need, by the Debian package that brings them.
PACKAGES := g++ cmake make python3 libgtest-dev libbenchmark-dev nasm dosbox \
            qemu-system-x86 mtools dosfstools nodejs npm tmux zsh fish man-db zip fd-find

# The fuzz targets also need clang and its libFuzzer runtime.
FUZZ_PACKAGES := clang libclang-rt-14-dev

setup:
	@sh tests/setup.sh $(PACKAGES)

host:
	@$(CONFIGURE_HOST)
	@cmake --build $(HOST) -j $(JOBS)

# The host programs and unit tests again, under the address and
# undefined-behaviour sanitizers.
host-san:
	@cmake -S . -B $(HOST_SAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON >/dev/null
	@cmake --build $(HOST_SAN) -j $(JOBS)

boot: $(BUILD)/boot/sector.bin

$(BUILD)/boot/sector.bin: $(wildcard gorvex/boot/*.asm gorvex/boot/*.inc)
	@mkdir -p $(@D)
	nasm -f bin -I gorvex/boot/ -o $@ gorvex/boot/sector.asm
	@echo "sector image: $$(stat -c %s $@) bytes"

include platform/dos/dos.mk
# The DOS test programs, the FreeDOS helpers and the benchmarks' programs, from
# their folders' makefiles with the rules of dos.mk (the sources in the
# package hold none of them).
include $(wildcard tests/dos/*/*.mk tests/freedos/freedos.mk tests/bench/dos.mk)

test: setup
	@$(MAKE) --no-print-directory package host-san
	@python3 tests/run_all.py --build $(BUILD)

test-host: host
	@ctest --test-dir $(HOST) -j $(JOBS) --output-on-failure

test-dos: dos boot
	@python3 tests/dos/run_tests.py --build $(BUILD)

test-boot: boot
	@python3 tests/boot/run_tests.py --build $(BUILD)

test-freedos: host dos boot
	@python3 tests/freedos/run_tests.py --build $(BUILD)

# The README's picture of the chooser: the FreeDOS screen that the chooser's
# FreeDOS case saves (not part of make test, which leaves the tree as it is).
chooser-picture: host dos boot
	@python3 tests/freedos/run_tests.py --build $(BUILD) -k "fd12: zux: the full-screen chooser"
	@mkdir -p docs
	cp $(BUILD)/freedos/chooser-fd12.png docs/chooser.png

demo: setup
	@$(MAKE) --no-print-directory all
	@python3 tests/dos/demo.py --build $(BUILD)

# The FreeDOS-style package: the programs, the manuals of docs/, an LSM and
# the sources that build the programs. SITE (where the package is published)
# and MAINTAINER (a name and address) go into the LSM.
dist: setup
	@$(MAKE) --no-print-directory package

package: all
	@python3 package/mkdist.py --build $(BUILD) --site "$(SITE)" --maintainer "$(MAINTAINER)"

run: setup
	@$(MAKE) --no-print-directory package
	@python3 package/run.py --build $(BUILD)

bench: setup host dos
	@python3 tests/bench/run.py --build $(BUILD)

# What Linux users install: the program alone is built for it, without the
# tests' GoogleTest or the host gorvex's nasm. The completions go where each
# shell's completion system looks under the prefix.
SHARE := $(DESTDIR)$(PREFIX)/share
COMPLETIONS := $(SHARE)/bash-completion/completions/zux $(SHARE)/zsh/site-functions/_zux \
               $(SHARE)/fish/vendor_completions.d/zux.fish
INSTALLED := $(DESTDIR)$(PREFIX)/bin/zux $(SHARE)/zux/zux.bash $(SHARE)/zux/zux.fish \
             $(SHARE)/man/man1/zux.1 $(COMPLETIONS)

install:
	@$(CONFIGURE_HOST)
	@cmake --build $(HOST) -j $(JOBS) --target zux
	install -d $(DESTDIR)$(PREFIX)/bin $(SHARE)/zux $(SHARE)/man/man1 $(SHARE)/bash-completion/completions \
	    $(SHARE)/zsh/site-functions $(SHARE)/fish/vendor_completions.d
	install -m 755 $(HOST)/zux $(DESTDIR)$(PREFIX)/bin/zux
	install -m 644 shell/zux.bash shell/zux.fish $(SHARE)/zux/
	install -m 644 shell/zux.1 $(SHARE)/man/man1/zux.1
	install -m 644 shell/zux-complete.bash $(SHARE)/bash-completion/completions/zux
	install -m 644 shell/_zux $(SHARE)/zsh/site-functions/_zux
	install -m 644 shell/zux-complete.fish $(SHARE)/fish/vendor_completions.d/zux.fish

uninstall:
	rm -f $(INSTALLED)
	-rmdir $(SHARE)/zux $(SHARE)/bash-completion/completions $(SHARE)/bash-completion \
	    $(SHARE)/zsh/site-functions $(SHARE)/zsh $(SHARE)/fish/vendor_completions.d $(SHARE)/fish 2>/dev/null

fuzz:
	@sh tests/setup.sh $(PACKAGES) $(FUZZ_PACKAGES)
	@cmake -S . -B $(BUILD)/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_ASM_COMPILER=clang -DFUZZ=ON >/dev/null
	@cmake --build $(BUILD)/fuzz -j $(JOBS) --target fuzz_targets
	@python3 tests/fuzz/run.py --build $(BUILD) --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD)
