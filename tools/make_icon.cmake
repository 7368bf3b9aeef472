# Makes the desktop icon from a drawing of the program's own SVG writer:
# the picture cut to a square around its axes and curve on a rounded white
# tile, strokes thick enough to show at 48 pixels, and no labels (their
# digits would be specks). Usage:
#   cmake -DDRAWING=drawing.svg -DICON=kurvex.svg -P make_icon.cmake
file(READ "${DRAWING}" svg)
if(NOT svg MATCHES "viewBox=\"0 0 640 480\"")
  message(FATAL_ERROR "${DRAWING} is not a drawing of the 640 x 480 screen")
endif()
# The axes and the curve lie within x 73..600, y 29..456 of the screen.
string(REPLACE "width=\"640\" height=\"480\" viewBox=\"0 0 640 480\"" "width=\"256\" height=\"256\" viewBox=\"36 -58 600 600\"" svg "${svg}")
string(REPLACE "<rect width=\"640\" height=\"480\" fill=\"#ffffff\"/>" "<rect x=\"36\" y=\"-58\" width=\"600\" height=\"600\" rx=\"72\" fill=\"#ffffff\"/>" svg "${svg}")
string(REPLACE "stroke-width=\"1\"" "stroke-width=\"${STROKE}\"" svg "${svg}")
string(REGEX REPLACE "<text[^<]*</text>\n" "" svg "${svg}")
file(WRITE "${ICON}" "${svg}")
