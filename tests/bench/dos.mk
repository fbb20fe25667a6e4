# The DOS programs of the DOSBox benchmarks (tests/bench/dos*_bench.py and
# matches_bench.py): the assembly floors SRCHFLR.COM, which searches a tree
# file, and WALKFLR.COM, which walks a drive; SRCHBNCH.EXE, the tree-file
# search of zux alone. Included by the top-level Makefile after dos.mk.
$(eval $(call nasm_com,SRCHFLR,tests/bench/dos/srchflr.asm))
$(eval $(call nasm_com,WALKFLR,tests/bench/dos/walkflr.asm))
$(eval $(call dos_exe,SRCHBNCH,$(call dos_objs,tests/bench/dos/srchbnch.cpp $(ZUX_PARTS_SRC))))

dos: $(DOS)/SRCHFLR.COM $(DOS)/WALKFLR.COM $(DOS)/SRCHBNCH.EXE
