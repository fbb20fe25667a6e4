# The FreeDOS runner's helpers, assembled from tests/freedos/helpers into
# build/dos. Included by the DOS build after dos.mk.
FREEDOS_HELPERS := $(DOS)/POWEROFF.COM $(DOS)/MARK.COM

$(DOS)/POWEROFF.COM: tests/freedos/helpers/poweroff.asm
$(DOS)/MARK.COM: tests/freedos/helpers/mark.asm
$(FREEDOS_HELPERS):
	@mkdir -p $(@D)
	@echo "  NASM $<"
	@nasm -f bin -o $@ $<

dos: $(FREEDOS_HELPERS)
