# PROOF.EXE: the proof that the DOS build and the runner work, for
# tests/dos/cases/proof.py. Included by the DOS build after dos.mk.
PROOF_SRC := $(wildcard tests/dos/proof/*.cpp)

$(eval $(call dos_exe,PROOF,$(call dos_objs,$(PROOF_SRC))))

dos: $(DOS)/PROOF.EXE
