// Text measurers: Pango over a private fontconfig configuration, and a fixed one for tests.
//
// The Pango measurer sees two fonts only, loaded from their Debian packages into a fontconfig
// configuration of its own (the machine's fonts and settings are never read): WenQuanYi Micro
// Hei (fonts-wqy-microhei), which stands in for every CJK face a template names (宋体, SimSun,
// 黑体 ...), and DejaVu Sans (fonts-dejavu-core), the face a Linux spreadsheet program draws the
// Latin letters, digits and signs of such a cell with. A character is measured in both and
// counts with the wider of the two advances (a CJK character, which DejaVu Sans lacks, measures
// as WenQuanYi's); a line is as high as the taller of the two fonts (ascent plus descent). So a
// text is never measured narrower or lower than either face draws it, and the same text
// measures the same on every machine that has the two packages, whatever font the template
// names. The font map works at 1440 dots per inch, so one device unit is one twip and hinting
// has no visible effect. A text's width is the sum of the advance widths of its characters (no
// kerning), each measured once per font and kept.
#include "platform/sheet/text_measure.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>
#include <qzv/qzv.h>

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace qzv::sheet {

namespace {

struct FontFile {
  const char* path;
  const char* package;
};
constexpr FontFile kFontFiles[] = {
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "fonts-wqy-microhei"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
};
constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";
constexpr const char* kLatinFamily = "DejaVu Sans";

// No hinting, so that metrics do not depend on rendering settings. The measurer names its two
// families itself; a character one of them lacks falls back on the other.
constexpr const char* kFontConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

// Decodes UTF-8; a malformed sequence gives U+FFFD for its first byte.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const int extra = b0 < 0x80             ? 0
                      : (b0 & 0xE0) == 0xC0 ? 1
                      : (b0 & 0xF0) == 0xE0 ? 2
                      : (b0 & 0xF8) == 0xF0 ? 3
                                            : -1;
    char32_t cp = extra > 0 ? (b0 & (0x3F >> extra)) : b0;
    bool ok = extra >= 0 && i + extra < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (ok && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) cp = 0xFFFD;
    if (ok) {
      out.push_back(cp);
      i += extra + 1;
    } else {
      out.push_back(0xFFFD);
      ++i;
    }
  }
  return out;
}

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

class FixedMeasurer : public TextMeasurer {
 public:
  FixedMeasurer(int charWidthTwips, int lineHeightTwips)
      : charWidth_(charWidthTwips), lineHeight_(lineHeightTwips) {}
  int LineHeightTwips(const FontStyle&) override { return lineHeight_; }
  int TextWidthTwips(const FontStyle&, std::string_view text) override {
    return static_cast<int>(CodePoints(text).size()) * charWidth_;
  }

 private:
  int charWidth_, lineHeight_;
};

// The font machinery is made once and lives as long as the process: Pango keeps fontconfig
// patterns in caches that a destroyed font map does not give back, so tearing it down would free
// nothing reliably. Measurers share it (the library is used from one thread at a time).
struct PangoFonts {
  FcConfig* config;
  PangoContext* context;
  PangoLanguage* language;
  PangoLayout* layout;
};

PangoFonts& SharedPangoFonts() {
  static PangoFonts* fonts = [] {
    FcConfig* config = FcConfigCreate();
    if (!config) throw Error("text measure: fontconfig could not make a configuration");
    const auto* xml = reinterpret_cast<const FcChar8*>(kFontConfig);
    if (!FcConfigParseAndLoadFromMemory(config, xml, FcTrue)) {
      FcConfigDestroy(config);
      throw Error("text measure: fontconfig rejected the measurer's configuration");
    }
    for (const FontFile& file : kFontFiles) {
      if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.path))) {
        FcConfigDestroy(config);
        throw Error(std::string("text measure: cannot load the font ") + file.path +
                    " (Debian package " + file.package + ")");
      }
    }
    PangoFontMap* map = pango_ft2_font_map_new();
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(map), 1440, 1440);
    PangoContext* context = pango_font_map_create_context(map);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoLanguage* language = pango_language_from_string("zh-cn");
    pango_context_set_language(context, language);
    return new PangoFonts{config, context, language, pango_layout_new(context)};
  }();
  return *fonts;
}

class PangoMeasurer : public TextMeasurer {
 public:
  PangoMeasurer() : fonts_(SharedPangoFonts()) {}

  ~PangoMeasurer() override {
    for (Font& f : cache_) {
      pango_font_description_free(f.cjk);
      pango_font_description_free(f.latin);
    }
  }

  PangoMeasurer(const PangoMeasurer&) = delete;
  PangoMeasurer& operator=(const PangoMeasurer&) = delete;

  int LineHeightTwips(const FontStyle& font) override { return Find(font).lineHeightTwips; }

  int TextWidthTwips(const FontStyle& font, std::string_view text) override {
    Font& f = Find(font);
    long long units = 0;
    for (char32_t cp : CodePoints(text)) {
      auto it = f.widths.find(cp);
      if (it == f.widths.end()) it = f.widths.emplace(cp, MeasureChar(f, cp)).first;
      units += it->second;
    }
    return static_cast<int>((units + PANGO_SCALE / 2) / PANGO_SCALE);
  }

 private:
  struct Font {
    std::string name;
    std::int16_t sizeTwentieths;
    bool bold, italic;
    PangoFontDescription* cjk;    // WenQuanYi Micro Hei
    PangoFontDescription* latin;  // DejaVu Sans
    int lineHeightTwips;
    std::unordered_map<char32_t, int> widths;  // Pango units
  };

  Font& Find(const FontStyle& style) {
    for (Font& f : cache_) {
      if (f.sizeTwentieths == style.sizeTwentieths && f.bold == style.bold &&
          f.italic == style.italic && f.name == style.name) {
        return f;
      }
    }
    PangoFontDescription* cjk = Describe(kCjkFamily, style);
    PangoFontDescription* latin = Describe(kLatinFamily, style);
    const int units = std::max(LineHeightUnits(cjk), LineHeightUnits(latin));
    cache_.push_back({style.name,
                      style.sizeTwentieths,
                      style.bold,
                      style.italic,
                      cjk,
                      latin,
                      (units + PANGO_SCALE / 2) / PANGO_SCALE,
                      {}});
    return cache_.back();
  }

  static PangoFontDescription* Describe(const char* family, const FontStyle& style) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family);
    // Twentieths of a point: size x PANGO_SCALE / 20 points.
    pango_font_description_set_size(desc, style.sizeTwentieths * PANGO_SCALE / 20);
    pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
  }

  int LineHeightUnits(const PangoFontDescription* desc) {
    PangoFontMetrics* metrics = pango_context_get_metrics(fonts_.context, desc, fonts_.language);
    const int units =
        pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    return units;
  }

  int Advance(const PangoFontDescription* desc, const std::string& text) {
    pango_layout_set_font_description(fonts_.layout, desc);
    pango_layout_set_text(fonts_.layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(fonts_.layout, nullptr, &logical);
    return logical.width;
  }

  int MeasureChar(const Font& f, char32_t cp) {
    const std::string text = Utf8(cp);
    return std::max(Advance(f.cjk, text), Advance(f.latin, text));
  }

  PangoFonts& fonts_;
  std::deque<Font> cache_;  // stable addresses
};

}  // namespace

std::shared_ptr<TextMeasurer> MakePangoMeasurer() { return std::make_shared<PangoMeasurer>(); }

std::shared_ptr<TextMeasurer> MakeFixedMeasurer(int charWidthTwips, int lineHeightTwips) {
  return std::make_shared<FixedMeasurer>(charWidthTwips, lineHeightTwips);
}

}  // namespace qzv::sheet

#if defined(__SANITIZE_ADDRESS__)
#define QZV_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZV_LEAK_CHECKED 1
#endif
#endif
#if defined(QZV_LEAK_CHECKED)
// Under the leak checker: fontconfig and Pango lose track of some of the patterns and charsets
// of the one font map made above (made once per process, in Pango's own worker thread too).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\nleak:libpango-1.0.so\n";
}
#endif
