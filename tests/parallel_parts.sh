#!/usr/bin/env bash
# The parts of a count, run through GNU parallel as the README shows, add up to the whole count:
# a side-3 bag on a hexagon, and a bag on a board from a file.
#   parallel_parts.sh KORTIVA-PILE
set -euo pipefail
pile=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$pile" generate --board hexagon:3 --seed 6 --shuffle -o hexagon-bag.txt
tail -n +5 hexagon-bag.txt >board.txt
"$pile" generate --board board.txt --plain 0.5 --seed 6 --shuffle -o file-bag.txt

check() {
    local bag=$1 board=$2
    local whole sum
    whole=$("$pile" solve --count --board "$board" "$bag")
    seq 8 | parallel --will-cite -j2 "$pile" solve --count --board "$board" --part {}/8 \
        --format json "$bag" >parts.json
    sum=$("$pile" solve --count --add parts.json)
    if [ "$sum" != "$whole" ]; then
        echo "parts of $bag on $board: '$sum', the whole count: '$whole'" >&2
        exit 1
    fi
    echo "$sum"
}
check hexagon-bag.txt hexagon:3
check file-bag.txt board.txt
