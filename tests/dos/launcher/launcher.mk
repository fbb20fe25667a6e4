# LAUNCH.COM: the launcher that runs each DOSBox case, with its standard
# error captured. Included by the DOS build after dos.mk.
$(eval $(call nasm_com,LAUNCH,tests/dos/launcher/launch.asm))

dos: $(DOS)/LAUNCH.COM
