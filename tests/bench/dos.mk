# The DOS programs of the DOSBox search benchmark (tests/bench/dossearch_bench.py):
# SRCHBNCH.EXE searches a tree file, LFCOUNT.EXE only counts its line ends.
# Included by the top-level Makefile after dos.mk.
$(eval $(call dos_exe,SRCHBNCH,$(call dos_objs,tests/bench/dos/srchbnch.cpp $(ZUX_PARTS_SRC))))
$(eval $(call dos_exe,LFCOUNT,$(call dos_objs,tests/bench/dos/lfcount.cpp)))

dos: $(DOS)/SRCHBNCH.EXE $(DOS)/LFCOUNT.EXE
