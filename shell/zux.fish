# zux for fish: a function that takes the shell to the directory that the
# zux program changes to. Load it from ~/.config/fish/config.fish with
#     source /usr/local/share/zux/zux.fish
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
# a command that changes no directory), so that `zux src; and make` runs
# make only in the directory picked.
function zux --description 'Change to a directory named in part'
    set -l zux_file (command mktemp --tmpdir zux.XXXXXXXXXX); or return
    set -g __zux_file $zux_file
    ZUX_CDFILE=$zux_file command zux $argv
    set -l zux_dir (command cat -- $zux_file 2>/dev/null | string collect --no-trim-newlines)
    __zux_remove_file
    test -n "$zux_dir"; or return 1
    cd $zux_dir; or return 1
end

# An interrupted program ends the whole command line; the file goes when the
# command line has ended.
function __zux_remove_file --on-event fish_postexec
    if set -q __zux_file
        command rm -f -- $__zux_file
        set -e __zux_file
    end
end

# The completion: the file installed beside this one, which fish finds by
# itself only where the prefix is one of its data directories.
set -l zux_completion (status dirname)/../fish/vendor_completions.d/zux.fish
test -r $zux_completion; and source $zux_completion
