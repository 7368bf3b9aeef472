# The glyph tables, converted at build time from the console-setup PSF
# files by tools/psf_to_table (`converter`: its target in the native build,
# the file built for the build machine in the web page's). Lat15 draws the
# Danish letters; FullGreek lends the double-line frame and the few
# pictures Lat15 lacks. The 8 x 8 font draws the graphics screen's texts;
# the 8 x 16 font is the PC's text screen as pixels (the window's and the
# page's). Writes GEN_DIR/font_8x8.cpp and GEN_DIR/font_8x16.cpp.
set(KURVEX_FONT_DIR "/usr/share/consolefonts" CACHE PATH "Folder of the console PSF fonts")
set(GEN_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${GEN_DIR})

function(kx_font_tables converter)
  set(space_8 platform)
  set(space_16 pixels)
  foreach(font IN ITEMS 8 16)
    set(psf ${KURVEX_FONT_DIR}/Lat15-VGA${font}.psf.gz)
    set(psf2 ${KURVEX_FONT_DIR}/FullGreek-VGA${font}.psf.gz)
    add_custom_command(
      OUTPUT ${GEN_DIR}/font_8x${font}.cpp
      COMMAND sh -c "gzip -dc \"$0\" > \"$1\"" ${psf} ${GEN_DIR}/Lat15-VGA${font}.psf
      COMMAND sh -c "gzip -dc \"$0\" > \"$1\"" ${psf2} ${GEN_DIR}/FullGreek-VGA${font}.psf
      COMMAND ${converter} ${GEN_DIR}/Lat15-VGA${font}.psf ${font} ${space_${font}} ${GEN_DIR}/font_8x${font}.cpp
              ${GEN_DIR}/FullGreek-VGA${font}.psf
      DEPENDS ${converter} ${psf} ${psf2}
      COMMENT "Converting Lat15-VGA${font} to a code page 865 glyph table"
      VERBATIM)
  endforeach()
endfunction()
