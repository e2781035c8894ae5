#!/usr/bin/env bash
# Completes kortiva-pile command lines as bash does on Tab, in a folder of sample files, and
# compares what is offered with what should be.
#   completion-test.bash <completion file>
set -uo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
touch TILES.TXT more.txt tiles.png tiles.svg tiles.pdf photo.jpg notes.md
mkdir piles

failures=0
# offers LINE [WORD...]: Tab at the end of LINE offers exactly the WORDs.
offers() {
    local line=$1
    shift
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kortiva_pile kortiva-pile "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    local offered
    offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    if [[ $offered != "$*" ]]; then
        echo "'$line': offered '$offered', expected '$*'"
        failures=$((failures + 1))
    fi
}

offers 'kortiva-pile '                             check generate help render solve
offers 'kortiva-pile r'                            render
offers 'kortiva-pile --'                           --help --version
offers 'kortiva-pile check '                       TILES.TXT more.txt piles
offers 'kortiva-pile check TILES.TXT m'            more.txt
offers 'kortiva-pile check --'                     --color --format --help --quiet
offers 'kortiva-pile check --format '              json text
offers 'kortiva-pile check --format=j'             json
offers 'kortiva-pile check --quiet --format t'     text
offers 'kortiva-pile render '                      TILES.TXT more.txt piles
offers 'kortiva-pile render TILES.TXT -o '         piles tiles.pdf tiles.png tiles.svg
offers 'kortiva-pile render TILES.TXT -o tiles.s'  tiles.svg
offers 'kortiva-pile render --output '             piles tiles.pdf tiles.png tiles.svg
offers 'kortiva-pile render --o'                   --outline --output
offers 'kortiva-pile render --c'                   --color --cut
offers 'kortiva-pile render --b'                   --board
offers 'kortiva-pile render --board h'             hexagon:
offers 'kortiva-pile render --tile-width '
offers 'kortiva-pile render --format '             pdf png svg
offers 'kortiva-pile check --color '                always auto never
offers 'kortiva-pile help '                        check generate render solve
offers 'kortiva-pile check render '                TILES.TXT more.txt piles
offers 'kortiva-pile s'                            solve
offers 'kortiva-pile solve '                       TILES.TXT more.txt piles
offers 'kortiva-pile solve --c'                    --count
offers 'kortiva-pile solve --u'                    --unique
offers 'kortiva-pile solve --count --e'            --estimate
offers 'kortiva-pile solve --fixed '               TILES.TXT more.txt piles
offers 'kortiva-pile solve --unique --second '     TILES.TXT more.txt piles
offers 'kortiva-pile solve --border '              any plain
offers 'kortiva-pile solve --board '               TILES.TXT hexagon: more.txt pile piles
offers 'kortiva-pile solve --board h'              hexagon:
offers 'kortiva-pile solve TILES.TXT -o '          TILES.TXT more.txt piles
offers 'kortiva-pile solve --format '              json text
offers 'kortiva-pile solve --time-limit '
offers 'kortiva-pile generate --s'                 --seed --shuffle
offers 'kortiva-pile generate --u'                 --unique
offers 'kortiva-pile generate --f'                 --fixed-output --format
offers 'kortiva-pile generate --fixed-output '     TILES.TXT more.txt piles
offers 'kortiva-pile generate --board '            TILES.TXT hexagon: more.txt piles
offers 'kortiva-pile generate --plain '

exit $((failures > 0))
