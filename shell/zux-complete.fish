# Completion of zux for fish: the options, directories and files for the
# options that take them, and for the name of the directory to change to
# the names of the directories in zux's tree files (`zux sr<Tab>` offers
# src and srv), which the program lists with --complete. Installed as
# share/fish/vendor_completions.d/zux.fish, where fish finds it (and
# prefers it to completions made from the manual page); the shell function
# zux.fish loads it too.

complete -c zux -e
complete -c zux -f

# Whether the word at the cursor is a name: no option before it takes it.
function __zux_completes_name
    set -l before (commandline -opc)
    not string match -qr -- '^(-[SAEmMrnfzd]|-rmtree|\+[Snf])$' $before[-1]
end

complete -c zux -n __zux_completes_name -a '(command zux --complete (commandline -ct) 2>/dev/null)'

complete -c zux -s h -d 'Show the help'
complete -c zux -l help -d 'Show the help'
complete -c zux -s v -s V -d 'Show the version'
complete -c zux -l version -d 'Show the version'
complete -c zux -s L -d 'Show the licence'
complete -c zux -s q -d 'Show every match found'
complete -c zux -s Q -d 'Do not name the directory changed to'
complete -c zux -s c -s C -d 'Change to the directory given, without a search'
complete -c zux -s j -d 'Take the match after the current directory'
complete -c zux -s w -d 'Wild matching only'
complete -c zux -s i -d 'Ignore case (the default)'
complete -c zux -s N -d 'Label the chooser with numbers'
complete -c zux -s o -d 'A numbered list on standard output'
complete -c zux -s s -d 'Scan the home directory anew'
complete -c zux -s a -d 'Add the current directory to the tree file'
complete -c zux -o aa -d 'Add it with its parents'
complete -c zux -s e -d 'Add the current directory to the extra tree file'
complete -c zux -o ee -d 'Add it with its parents'
complete -c zux -s b -d 'Ban the current directory'
complete -c zux -s l -d 'Give the current directory an alias'
complete -c zux -s S -x -a '(__fish_complete_directories)' -d 'Scan from a directory'
complete -c zux -s A -x -a '(__fish_complete_directories)' -d 'Add the tree below a directory'
complete -c zux -s E -x -a '(__fish_complete_directories)' -d 'Add the tree below a directory to the extra tree file'
complete -c zux -s m -x -a '(__fish_complete_directories)' -d 'Make a directory'
complete -c zux -s M -x -a '(__fish_complete_directories)' -d 'Make a directory, in the extra tree file'
complete -c zux -s r -x -a '(__fish_complete_directories)' -d 'Remove an empty directory'
complete -c zux -o rmtree -x -a '(__fish_complete_directories)' -d 'Remove a directory with all below it'
complete -c zux -s n -x -a '(__fish_complete_directories)' -d 'Search the relative tree file of a directory'
complete -c zux -s f -r -F -d 'Search a tree file instead'
complete -c zux -s z -x -d 'The size of the directory stack'
complete -c zux -s d -x -d 'The drive of the stack file'
