# bash completion for kortiva-pile: subcommands, options, pile files (.txt) to read and
# drawings (.png, .svg, .pdf) and piles to write.
_kortiva_pile()
{
    local cur prev words cword split
    _init_completion -s || return

    local subcommand='' word
    for word in "${words[@]:1:cword-1}"; do
        case $word in
            check | render | solve | generate | help)
                subcommand=$word
                break
                ;;
        esac
    done

    case $subcommand,$prev in
        check,--format | solve,--format | generate,--format)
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
        solve,--board)
            COMPREPLY=($(compgen -W 'pile hexagon:' -- "$cur"))
            [[ $cur == h* ]] && compopt -o nospace
            _filedir txt
            return
            ;;
        generate,--board | render,--board)
            COMPREPLY=($(compgen -W 'hexagon:' -- "$cur"))
            compopt -o nospace
            _filedir txt
            return
            ;;
        solve,--border)
            COMPREPLY=($(compgen -W 'plain any' -- "$cur"))
            return
            ;;
        solve,-o | solve,--output | solve,--fixed | solve,--second | generate,-o | \
            generate,--output | generate,--fixed-output)
            _filedir txt
            return
            ;;
        solve,--add)
            _filedir json
            return
            ;;
        solve,--limit | solve,--jobs | solve,--part | solve,--time-limit | generate,--time-limit | generate,--plain | \
            generate,--seed | generate,--jobs)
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
            --board --color --help' ;;
        solve)
            options='--board --border --fixed --count --limit --estimate --jobs --part --add
                --unique --second -o --output --format --time-limit -q --quiet -v --verbose
                --help'
            ;;
        generate)
            options='--board --plain --seed --shuffle --unique --fixed-output --jobs -o --output
                --format --time-limit -q --quiet -v --verbose --help'
            ;;
        help) options='' ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ -z $subcommand ]]; then
        COMPREPLY=($(compgen -W 'check render solve generate help' -- "$cur"))
    elif [[ $subcommand == help ]]; then
        COMPREPLY=($(compgen -W 'check render solve generate' -- "$cur"))
    else
        _filedir txt
    fi
} &&
    complete -F _kortiva_pile kortiva-pile
