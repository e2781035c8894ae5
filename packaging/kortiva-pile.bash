# bash completion for kortiva-pile: subcommands, options, pile files (.txt) to read and
# drawings (.png, .svg, .pdf) to write.
_kortiva_pile()
{
    local cur prev words cword split
    _init_completion -s || return

    local subcommand='' word
    for word in "${words[@]:1:cword-1}"; do
        case $word in
            check | render | help)
                subcommand=$word
                break
                ;;
        esac
    done

    case $subcommand,$prev in
        check,--format)
            COMPREPLY=($(compgen -W 'text json' -- "$cur"))
            return
            ;;
        render,--format)
            COMPREPLY=($(compgen -W 'png svg pdf' -- "$cur"))
            return
            ;;
        check,--color | render,--color)
            COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
            return
            ;;
        render,-o | render,--output)
            _filedir '@(png|svg|pdf)'
            return
            ;;
        render,--tile-width | render,--stroke | render,--kerf)
            return
            ;;
    esac
    $split && return

    local options
    case $subcommand in
        '') options='--help --version' ;;
        check) options='--format -q --quiet --color --help' ;;
        render) options='-o --output --format --fit --tile-width --stroke --outline --cut --kerf
            --color --help' ;;
        help) options='' ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ -z $subcommand ]]; then
        COMPREPLY=($(compgen -W 'check render help' -- "$cur"))
    elif [[ $subcommand == help ]]; then
        COMPREPLY=($(compgen -W 'check render' -- "$cur"))
    else
        _filedir txt
    fi
} &&
    complete -F _kortiva_pile kortiva-pile
