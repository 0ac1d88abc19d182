#!/usr/bin/env bash
# Makes the README's pictures of the eight drawing modes, docs/modos/modo_0.png to modo_7.png,
# from the program's own screenshots: installs what is missing, builds, and for each mode runs
# the real program on a virtual display of its own, presses Escape in the middle of that mode
# and keeps the screenshot that the program saves on quitting (Practica_29.BMP).
#
# The program has no options: it starts in mode 0 and moves to the next mode every 126 frames
# at 25 frames per second, and a late frame is not made up, so a loaded machine delays every
# later mode. Sleeping is therefore only a first guess, and each screenshot is checked by what
# it says. The font draws its cells as they are in the font image (opaque, unblended, one texel
# per pixel), so a text on the screen is, pixel for pixel, the font image's cells of its bytes
# laid side by side 12 pixels apart. A shot counts when its caption, 150 pixels in on the top
# line, is the caption of the mode wanted; a shot of another mode is taken again with the wait
# moved by the modes it missed. A shot of a late frame, which shows its lateness on the
# frame-time line, is taken again too, since the pictures are to show the program as it runs on
# a machine that keeps up.
#
# The pointer of the virtual display starts at its centre, outside the window, so the program
# sees the mouse at (0, 0), over the sky, and outlines no tree; the mouse line of every shot is
# checked to say so.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${IMPOSTORES_BUILD:-$raiz/build}
destino=$raiz/docs/modos

# Captions of modes 0 to 7 as the program writes them (in ISO-8859-1; here in UTF-8).
leyendas=(
  "C0 CUADRADO  EN PLANO  XY"
  "C1 CUADRADOS EN PLANOS XY, ZY"
  "C2 CUADRADOS EN PLANOS XY, ZY, XZ"
  "C3 IMPOSTOR ESFÉRICO"
  "C4 IMPOSTOR CILÍNDRICO "
  "C5 IMPOSTORES CILÍNDRICOS "
  "C6 IMPOSTOR ESFÉRICO A UN PUNTO"
  "C7 IMPOSTOR CILINDRICO A UN PUNTO"
)
NUMERO_MODOS=${#leyendas[@]}
LINEA_RATON="Rpos   0   0 Rrel   0   0 Rb0" # third status line with the mouse untouched
FRAMES_MODO=126 # frames per mode (mode 0 shows 125: the first frame already counts)
MS_FRAME=40     # 25 frames per second
X_LEYENDA=150   # caption position on the top line
CELDA=16        # glyph cell side of the 256-pixel font, and the line height
AVANCE=12       # pen advance per glyph
INTENTOS=6      # shots per mode before giving up
COLORES=256     # palette of the committed pictures, which keeps them small

# --- Dependencies and build -------------------------------------------------------------------

"$raiz/scripts/dependencias.sh"
# ImageMagick only makes these pictures; the build and the tests do not need it.
if [ "$(dpkg-query -W -f='${db:Status-Status}' imagemagick 2>/dev/null || true)" != installed ]; then
  echo "Installing from Debian's packages: imagemagick"
  como=()
  [ "$(id -u)" -ne 0 ] && como=(sudo)
  "${como[@]}" apt-get update -qq
  "${como[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends imagemagick
fi
"$raiz/scripts/compila.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Always a virtual display of our own: the same pointer and window place on every run, and no
# window on the user's screen.
unset DISPLAY
source "$raiz/scripts/pantalla_virtual.sh"
pantalla_virtual
trabajo=$(mktemp -d)
trap 'kill "$PANTALLA_VIRTUAL_PID" 2>/dev/null || true; rm -rf "$trabajo"' EXIT
cp -r "$build/run" "$trabajo/run"
fuente=$trabajo/run/Fuentes/Arial_256.png
captura=$trabajo/run/Practica_29.BMP

# --- Texts as the font draws them -------------------------------------------------------------

# Prints the ISO-8859-1 byte values of the UTF-8 text $1, one a line.
bytes_de() {
  printf '%s' "$1" | iconv -f UTF-8 -t ISO-8859-1 | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d'
}

declare -A medidas # width x height of each drawn text, by its picture's path

# Draws text $1 into the picture $2 as the font draws it: the cell of byte n is at column n mod 16
# and row n div 16 of the font image, and each glyph covers the overlap of the one before.
dibuja_texto() {
  local x=0 n bytes columna fila
  mapfile -t bytes < <(bytes_de "$1")
  medidas[$2]="$(((${#bytes[@]} - 1) * AVANCE + CELDA))x$CELDA"
  local orden=(-size "${medidas[$2]}" xc:black)
  for n in "${bytes[@]}"; do
    columna=$((n % 16)) fila=$((n / 16))
    orden+=('(' mpr:fuente -crop "${CELDA}x$CELDA+$((columna * CELDA))+$((fila * CELDA))"
      +repage ')' -geometry "+$x+0" -composite)
    x=$((x + AVANCE))
  done
  convert "$fuente" -write mpr:fuente +delete "${orden[@]}" "$2"
}

# Tells whether screenshot $1 holds the drawn text $4 with its top-left corner at window pixel
# ($2, $3).
muestra() {
  local diferentes
  # compare prints the number of differing pixels; its status is 1 when there are some.
  diferentes=$(compare -metric AE "$1[${medidas[$4]}+$2+$3]" "$4" null: 2>&1 || true)
  [ "$diferentes" = 0 ]
}

# Prints the mode whose caption screenshot $1 shows, or -1 when it shows none of them.
modo_de() {
  local k
  for k in "${!leyendas[@]}"; do
    if muestra "$1" "$X_LEYENDA" 0 "$trabajo/leyenda_$k.png"; then
      echo "$k"
      return
    fi
  done
  echo -1
}

# Tells whether screenshot $1 shows a frame that kept to its period: its frame-time line, below
# the title, reads msg:N/40 with N at most 40, and not the period plus the frame's lateness.
a_tiempo() {
  local n
  for ((n = 0; n <= MS_FRAME; n++)); do
    muestra "$1" 0 "$CELDA" "$trabajo/msg_$n.png" && return 0
  done
  return 1
}

for k in "${!leyendas[@]}"; do
  dibuja_texto "${leyendas[$k]}" "$trabajo/leyenda_$k.png"
done
for ((n = 0; n <= MS_FRAME; n++)); do
  dibuja_texto "msg:$n/$MS_FRAME" "$trabajo/msg_$n.png"
done
dibuja_texto "$LINEA_RATON" "$trabajo/raton.png"

# --- Shots ------------------------------------------------------------------------------------

# Runs the program in the scratch run directory, presses Escape $1 milliseconds after its window
# appears, and waits for it to quit, leaving its screenshot in $captura.
dispara() {
  local espera=$(($1 > 0 ? $1 : 0)) pid i
  rm -f "$captura"
  (cd "$trabajo/run" && exec ./P29-Impostores) &
  pid=$!
  for ((i = 0; i < 100; i++)); do
    xwininfo -name "Quelvaro." >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep "$((espera / 1000)).$(printf %03d $((espera % 1000)))"
  "$build/tools/pulsa_escape" "Quelvaro." || kill "$pid" 2>/dev/null || true
  if ! wait "$pid"; then
    echo "The program did not end normally." >&2
    return 1
  fi
  if [ ! -f "$captura" ]; then
    echo "The program saved no screenshot." >&2
    return 1
  fi
}

# Keeps a screenshot that failed a check where the user can look at it, and stops.
rechaza() {
  cp "$captura" "$build/captura_rechazada.bmp"
  echo "$1 The screenshot is $build/captura_rechazada.bmp" >&2
  exit 1
}

mkdir -p "$destino"
retraso=0 # milliseconds that the program has shown itself to lag, carried over to later modes
for k in "${!leyendas[@]}"; do
  # The middle of mode k, half a mode from either change.
  espera=$(((FRAMES_MODO * k + FRAMES_MODO / 2) * MS_FRAME + retraso))
  for ((intento = 1; ; intento++)); do
    dispara "$espera"
    visto=$(modo_de "$captura")
    if [ "$visto" = "$k" ]; then
      # A late frame says so on its frame-time line; the machine was busy, not the program slow.
      a_tiempo "$captura" && break
      if [ "$intento" -ge "$INTENTOS" ]; then
        echo "Mode $k: every shot was of a late frame; keeping the last one."
        break
      fi
      echo "Mode $k: the shot was of a late frame; again."
      continue
    fi
    [ "$visto" -lt 0 ] && rechaza "Mode $k: the caption is none of the eight captions."
    [ "$intento" -ge "$INTENTOS" ] && rechaza "Mode $k: after $INTENTOS shots, still mode $visto."
    # Move the wait by the modes missed: later if the program lagged, earlier if it ran ahead.
    # The modes go round (7 is followed by 0), so the nearer way round is the one taken.
    modos=$(((k - visto + NUMERO_MODOS) % NUMERO_MODOS))
    [ "$modos" -gt $((NUMERO_MODOS / 2)) ] && modos=$((modos - NUMERO_MODOS))
    correccion=$((modos * FRAMES_MODO * MS_FRAME))
    echo "Mode $k: the shot after $espera ms showed mode $visto; again, the wait moved by" \
      "$correccion ms."
    espera=$((espera + correccion))
    retraso=$((retraso + correccion))
  done
  muestra "$captura" 0 $((2 * CELDA)) "$trabajo/raton.png" ||
    rechaza "Mode $k: the mouse line is not \"$LINEA_RATON\"; a tree may be outlined."
  convert "$captura" -dither FloydSteinberg -colors "$COLORES" \
    -define png:exclude-chunk=date,time "PNG8:$destino/modo_$k.png"
  echo "Mode $k (${leyendas[$k]}): $destino/modo_$k.png"
done
