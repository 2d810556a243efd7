#include "gdi/face_resolver.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "gdi/work_meter.h"

namespace gdi {

namespace {

// By the index the font key holds: the first four as they always were.
const FaceFiles kFaces[] = {
    {"DejaVu Sans", "dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf", "dejavu/DejaVuSans-Oblique.ttf",
     "dejavu/DejaVuSans-BoldOblique.ttf", 1252},
    {"Liberation Sans", "liberation2/LiberationSans-Regular.ttf", "liberation2/LiberationSans-Bold.ttf",
     "liberation2/LiberationSans-Italic.ttf", "liberation2/LiberationSans-BoldItalic.ttf", 1252},
    {"Liberation Mono", "liberation2/LiberationMono-Regular.ttf", "liberation2/LiberationMono-Bold.ttf",
     "liberation2/LiberationMono-Italic.ttf", "liberation2/LiberationMono-BoldItalic.ttf", 1252},
    {"WenQuanYi Micro Hei", "wqy/wqy-microhei.ttc", "wqy/wqy-microhei.ttc", "wqy/wqy-microhei.ttc",
     "wqy/wqy-microhei.ttc", 936},
    {"Liberation Serif", "liberation2/LiberationSerif-Regular.ttf", "liberation2/LiberationSerif-Bold.ttf",
     "liberation2/LiberationSerif-Italic.ttf", "liberation2/LiberationSerif-BoldItalic.ttf", 1252},
    {"Carlito", "crosextra/Carlito-Regular.ttf", "crosextra/Carlito-Bold.ttf", "crosextra/Carlito-Italic.ttf",
     "crosextra/Carlito-BoldItalic.ttf", 1252},
    {"Caladea", "crosextra/Caladea-Regular.ttf", "crosextra/Caladea-Bold.ttf", "crosextra/Caladea-Italic.ttf",
     "crosextra/Caladea-BoldItalic.ttf", 1252},
    {"DejaVu Serif", "dejavu/DejaVuSerif.ttf", "dejavu/DejaVuSerif-Bold.ttf", "dejavu/DejaVuSerif-Italic.ttf",
     "dejavu/DejaVuSerif-BoldItalic.ttf", 1252},
    {"DejaVu Sans Mono", "dejavu/DejaVuSansMono.ttf", "dejavu/DejaVuSansMono-Bold.ttf",
     "dejavu/DejaVuSansMono-Oblique.ttf", "dejavu/DejaVuSansMono-BoldOblique.ttf", 1252},
    // Symbol's twin draws its codes through the encoding built into it.
    {"Standard Symbols PS", "urw-base35/StandardSymbolsPS.t1", "urw-base35/StandardSymbolsPS.t1",
     "urw-base35/StandardSymbolsPS.t1", "urw-base35/StandardSymbolsPS.t1", 1252},
};
const int kFaceCount = int(sizeof kFaces / sizeof kFaces[0]);
const int kDejaVuSans = 0, kLiberationSans = 1, kCjk = 3, kSymbolTwin = 9;

// Names that keep the faces they always had: the Chinese ones, which the
// configuration files under Latin families, and Arial Narrow, whose own
// twin we do not install; and Symbol, which draws in its metric twin
// whatever font of that name a machine has.
const struct {
    const char* name;
    int face;
} kKeptNames[] = {{"Arial Narrow", kLiberationSans}, {"宋体", kCjk},  {"新宋体", kCjk}, {"SimSun", kCjk},
                  {"NSimSun", kCjk},                 {"黑体", kCjk},  {"SimHei", kCjk}, {"微软雅黑", kCjk},
                  {"Microsoft YaHei", kCjk}, {"Symbol", kSymbolTwin}};

// The configuration's generic families for the classes of a
// pitch-and-family: none, roman, swiss, modern.
const char* const kGenerics[] = {nullptr, "serif", "sans-serif", "monospace"};

// The class a LOGFONT's pitch-and-family gives, 0 for none. A name in
// another script than Latin, or under an East Asian character set, names a
// face GDI maps by its script, not its class: such fonts draw as they
// always have, without a class.
int classOf(const LOGFONT& log)
{
    for (BYTE charset : {SHIFTJIS_CHARSET, HANGUL_CHARSET, JOHAB_CHARSET, GB2312_CHARSET, CHINESEBIG5_CHARSET})
        if (log.lfCharSet == charset)
            return 0;
    for (size_t i = 0; i < LF_FACESIZE && log.lfFaceName[i]; ++i)
        if (static_cast<unsigned char>(log.lfFaceName[i]) >= 0x80)
            return 0;
    switch (log.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN: return 1;
    case FF_SWISS: return 2;
    case FF_MODERN: return 3;
    default: return 0;
    }
}

std::string nameOf(const LOGFONT& log) { return std::string(log.lfFaceName, strnlen(log.lfFaceName, LF_FACESIZE)); }

const char* const kUnknownName = "\x01";

// As fontconfig matches a family: ignoring case and blanks.
bool sameFamily(const std::string& a, const char* b)
{
    size_t i = 0;
    for (char c : a) {
        if (c == ' ')
            continue;
        while (b[i] == ' ')
            ++i;
        if (!b[i] || std::tolower(static_cast<unsigned char>(c)) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
        ++i;
    }
    while (b[i] == ' ')
        ++i;
    return !b[i];
}

}  // namespace

FaceResolver& FaceResolver::shared()
{
    static auto* resolver = new FaceResolver;
    return *resolver;
}

const FaceFiles& FaceResolver::face(int index) { return kFaces[index >= 0 && index < kFaceCount ? index : 0]; }

const FaceFiles& FaceResolver::defaultFace() { return kFaces[kDejaVuSans]; }

const FaceFiles& FaceResolver::cjkFace() { return kFaces[kCjk]; }

// Installed font files by their folder and file name, found through
// fontconfig.
std::string FaceResolver::pathOf(const char* file)
{
    static std::map<std::string, std::string>* files = [] {
        auto* m = new std::map<std::string, std::string>;
        FcConfig* config = FcInitLoadConfigAndFonts();
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* set = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet* fonts = FcFontList(config, pattern, set);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &name) != FcResultMatch)
                continue;
            const std::string path = reinterpret_cast<const char*>(name);
            const size_t base = path.find_last_of('/');
            const size_t folder = base == std::string::npos || base == 0 ? 0 : path.find_last_of('/', base - 1) + 1;
            m->emplace(path.substr(folder), path);
        }
        if (fonts)
            FcFontSetDestroy(fonts);
        FcObjectSetDestroy(set);
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
        return m;
    }();
    auto it = files->find(file);
    return it == files->end() ? std::string() : it->second;
}

std::string FaceResolver::nameKeyOf(const LOGFONT& log)
{
    return nameOf(log) + '\0' + char('0' + classOf(log));
}

// The configuration's rules alone: the fonts it lists play no part.
FaceResolver::FaceResolver() : config_(FcInitLoadConfig())
{
    if (!config_)
        return;
    unknownTail_ = familiesFor(kUnknownName);
    if (!unknownTail_.empty())
        unknownTail_.erase(unknownTail_.begin());
    for (int c = 1; c < 4; ++c)
        classFamilies_[c] = familiesFor(kGenerics[c]);
}

int FaceResolver::faceOf(const LOGFONT& log)
{
    const std::string key = nameKeyOf(log);
    std::lock_guard<std::mutex> guard(lock_);
    if (order_.touch(key))
        return resolved_.at(key);
    const int face = resolve(nameOf(log), classOf(log));
    workMeter.namesResolved++;
    resolved_.emplace(key, face);
    order_.add(key, 1);
    order_.trim([this] { return order_.size() > kFaceNamesHeld; },
                [this](const std::string& dropped) { return resolved_.erase(dropped) > 0; });
    return face;
}

int FaceResolver::resolve(const std::string& name, int familyClass) const
{
    for (const auto& kept : kKeptNames)
        if (strcasecmp(name.c_str(), kept.name) == 0)
            return kept.face;
    if (!config_)
        return kDejaVuSans;
    std::vector<std::string> families = familiesFor(name);
    const bool unknown = familyClass && !families.empty() &&
                         std::equal(families.begin() + 1, families.end(), unknownTail_.begin(), unknownTail_.end());
    if (unknown) {
        // The name may still be a face we install: it comes first.
        const std::vector<std::string>& generic = classFamilies_[familyClass];
        families.resize(1);
        families.insert(families.end(), generic.begin(), generic.end());
    }
    const int face = firstInstalled(families);
    return face < 0 ? kDejaVuSans : face;
}

// The families the configuration puts in the name's place, most preferred
// first, the name itself among them.
std::vector<std::string> FaceResolver::familiesFor(const std::string& name) const
{
    std::vector<std::string> families;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return families;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        families.emplace_back(reinterpret_cast<const char*>(family));
    FcPatternDestroy(pattern);
    return families;
}

int FaceResolver::firstInstalled(const std::vector<std::string>& families) const
{
    for (const std::string& family : families)
        for (int i = 0; i < kFaceCount; ++i)
            if (sameFamily(family, kFaces[i].family) && !pathOf(kFaces[i].regular).empty())
                return i;
    return -1;
}

}  // namespace gdi
