# zux for bash and zsh: a function that takes the shell to the directory
# that the zux program changes to. Load it from ~/.bashrc or ~/.zshrc with
#     . /usr/local/share/zux/zux.bash
# (the share directory of the prefix zux was installed with).
#
# A program cannot change the directory of the shell that started it, so the
# program writes the directory it changed to into a private temporary file
# named by ZUX_CDFILE, and the function changes to what the file holds. The
# program keeps the terminal (its standard streams are the shell's), so the
# full-screen chooser and the numbered list work as they do without the
# function. The file's content is only ever a name for cd.
zux() {
    local zux_file zux_dir zux_status
    zux_file=$(command mktemp --tmpdir zux.XXXXXXXXXX) || return
    # An interrupted program still leaves no file behind; the shell's own
    # handling of the interrupt comes back before the function returns.
    if [ -n "${ZSH_VERSION-}" ]; then
        setopt local_options local_traps
    else
        local zux_trap
        zux_trap=$(trap -p INT)
    fi
    trap 'command rm -f -- "$zux_file"' INT
    ZUX_CDFILE=$zux_file command zux "$@"
    zux_status=$?
    # The x keeps line ends at the end of a name, which $(...) would drop.
    zux_dir=$(command cat -- "$zux_file" 2>/dev/null; printf x)
    zux_dir=${zux_dir%x}
    command rm -f -- "$zux_file"
    if [ -z "${ZSH_VERSION-}" ]; then
        trap - INT
        eval "$zux_trap"
    fi
    if [ -n "$zux_dir" ]; then
        builtin cd -- "$zux_dir" || return
    fi
    return "$zux_status"
}
