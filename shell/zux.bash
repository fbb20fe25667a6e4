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
#
# The function's status tells whether the shell moved: 0 when it changed
# directory, 1 when it did not (nothing found, nothing picked, an error, or
# a command that changes no directory), so that `zux src && make` runs make
# only in the directory picked.
zux() {
    local zux_file zux_dir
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
    # The x keeps line ends at the end of a name, which $(...) would drop.
    zux_dir=$(command cat -- "$zux_file" 2>/dev/null; printf x)
    zux_dir=${zux_dir%x}
    command rm -f -- "$zux_file"
    if [ -z "${ZSH_VERSION-}" ]; then
        trap - INT
        eval "$zux_trap"
    fi
    [ -n "$zux_dir" ] || return 1
    builtin cd -- "$zux_dir" || return 1
}

# The completion, where the shell's own completion system has not loaded it
# already: the files installed beside this one.
if [ -n "${ZSH_VERSION-}" ]; then
    eval 'fpath=("${${(%):-%x}:A:h}/../zsh/site-functions" $fpath)
    if (( $+functions[compdef] )); then
        autoload -Uz _zux && compdef _zux zux
    fi'
elif ! complete -p zux >/dev/null 2>&1; then
    zux_completion=${BASH_SOURCE[0]%/*}/../bash-completion/completions/zux
    [ -r "$zux_completion" ] && . "$zux_completion"
    unset zux_completion
fi
