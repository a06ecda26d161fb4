#!/bin/bash
# Makes a small demo collection: nested folders of .mp3 and .m3u files, with
# umlauts and blanks in the names. Usage: make-demo.sh FOLDER
set -euo pipefail
d="$1"
[ -f "$d/.demo" ] && exit 0
mkdir -p "$d"
mk() { mkdir -p "$(dirname "$d/$1")"; printf 'ID3demo' > "$d/$1"; }
mk "Klassik/Mozart/Requiem - Lacrimosa.mp3"
mk "Klassik/Mozart/Kleine Nachtmusik.mp3"
mk "Klassik/Bach/Präludium in C.mp3"
mk "Klassik/Bach/Goldberg Variationen/Aria.mp3"
mk "Pop/Die Ärzte/Schrei nach Liebe.mp3"
mk "Pop/Die Ärzte/Männer sind Schweine.MP3"
mk "Pop/Nena/99 Luftballons.mp3"
mk "Rock/Alben.mp3/Straße nach Süden.mp3"
mk "Rock/Scorpions/Wind of Change.mp3"
mk "Listen/Beste Lieder.m3u"
mk "Listen/Für unterwegs.M3U"
mk "Hörbücher/Kapitel 1.mp3"
mk "Sonstiges/notizen.mp3.txt"
touch "$d/.demo"
