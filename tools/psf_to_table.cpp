// Build-time converter: reads a PSF1 console font with a Unicode table and
// writes a C++ source file with one glyph per code page 865 byte, and (for
// the 8-line font) the code page's Unicode table used at the program's edges.
//
//   psf_to_table FONT.psf HEIGHT OUT.cpp
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "../src/platform/pc_pictures.h"

static char32_t Cp865ToUnicode(unsigned b) {
  if (b == 0) return 0x20;
  if (b < 32) return platform::PcControlPictures[b];
  if (b == 127) return platform::PcDeletePicture;
  iconv_t cd = iconv_open("UTF-32LE", "CP865");
  if (cd == (iconv_t)-1) return 0xFFFD;
  char in[1] = {static_cast<char>(b)};
  unsigned char out[4] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 1, ol = 4;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == (size_t)-1 || ol != 0) return 0xFFFD;
  return out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: psf_to_table FONT.psf HEIGHT OUT.cpp\n");
    return 2;
  }
  FILE* f = std::fopen(argv[1], "rb");
  if (!f) { std::perror(argv[1]); return 1; }
  std::vector<unsigned char> d;
  int c;
  while ((c = std::fgetc(f)) != EOF) d.push_back(static_cast<unsigned char>(c));
  std::fclose(f);
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) {
    std::fprintf(stderr, "%s: not a PSF1 font\n", argv[1]);
    return 1;
  }
  const unsigned mode = d[2], height = d[3];
  const unsigned glyphs = (mode & 1) ? 512 : 256;
  const unsigned want = static_cast<unsigned>(std::atoi(argv[2]));
  if (height != want || !(mode & 2) || d.size() < 4 + glyphs * height) {
    std::fprintf(stderr, "%s: expected an 8x%u font with a Unicode table\n", argv[1], want);
    return 1;
  }
  std::map<char32_t, unsigned> glyphOf;
  size_t p = 4 + glyphs * height;
  for (unsigned g = 0; g < glyphs && p + 1 < d.size(); ++g) {
    bool inSequence = false;
    while (p + 1 < d.size()) {
      unsigned u = d[p] | (d[p + 1] << 8);
      p += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) { inSequence = true; continue; }
      if (!inSequence && !glyphOf.count(u)) glyphOf[u] = g;
    }
  }
  // Fallback for a character the font lacks: its replacement glyph, else '?'.
  unsigned fallback = glyphOf.count(0xFFFD) ? glyphOf[0xFFFD] : glyphOf['?'];

  FILE* o = std::fopen(argv[3], "w");
  if (!o) { std::perror(argv[3]); return 1; }
  std::fprintf(o, "// Generated from %s by psf_to_table. Do not edit.\n#include <cstdint>\n\n", argv[1]);
  std::fprintf(o, "namespace platform {\n\nextern const uint8_t Font8x%u[256][%u] = {\n", height, height);
  unsigned missing = 0;
  for (unsigned b = 0; b < 256; ++b) {
    char32_t u = Cp865ToUnicode(b);
    unsigned g;
    if (b == 0 || b == 32 || b == 255) {
      g = glyphOf.count(0x20) ? glyphOf[0x20] : 0;
    } else if (glyphOf.count(u)) {
      g = glyphOf[u];
    } else {
      g = fallback;
      ++missing;
    }
    std::fprintf(o, "  {");
    for (unsigned r = 0; r < height; ++r)
      std::fprintf(o, "0x%02X%s", d[4 + g * height + r], r + 1 < height ? "," : "");
    std::fprintf(o, "},  // %u U+%04X\n", b, static_cast<unsigned>(u));
  }
  std::fprintf(o, "};\n");
  if (height == 8) {
    std::fprintf(o, "\nextern const char32_t Cp865Unicode[256] = {\n");
    for (unsigned b = 0; b < 256; ++b)
      std::fprintf(o, "0x%04X,%s", static_cast<unsigned>(Cp865ToUnicode(b)), b % 8 == 7 ? "\n" : " ");
    std::fprintf(o, "};\n");
  }
  std::fprintf(o, "\n}  // namespace platform\n");
  std::fclose(o);
  if (missing) std::fprintf(stderr, "psf_to_table: %u characters use the fallback glyph\n", missing);
  return 0;
}
