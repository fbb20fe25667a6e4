# Completion of zux for bash: the options, directories and files for the
# options that take them, and for the name of the directory to change to
# the names of the directories in zux's tree files (`zux sr<Tab>` offers
# src and srv), which the program lists with --complete. Installed as
# share/bash-completion/completions/zux, where bash-completion finds it;
# the shell function zux.bash loads it too.

_zux_options="-h -q -Q -b -l -c -C -e -ee -E -s -S -a -aa -A -f -n -i -d -m -M -r -rmtree -v -V -L
-N -o -j -z -w -g -G +f +n +S +i - + = --help --version"

_zux() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    (( COMP_CWORD > 0 )) && prev=${COMP_WORDS[COMP_CWORD-1]}
    local IFS=$'\n'
    COMPREPLY=()
    case $prev in
        -S|+S|-A|-E|-m|-M|-r|-rmtree|-n|+n)
            COMPREPLY=($(compgen -d -- "$cur"))
            return;;
        -f|+f)
            COMPREPLY=($(compgen -f -- "$cur"))
            return;;
        -z|-d)
            return;;
    esac
    case $cur in
        [-+=]*)
            IFS=$' \n' COMPREPLY=($(compgen -W "$_zux_options" -- "$cur"))
            compopt +o filenames 2>/dev/null
            return;;
    esac
    COMPREPLY=($(command zux --complete "$cur" 2>/dev/null))
}

complete -o filenames -F _zux zux
