// The installed face a LOGFONT's name stands for, found as the system's
// font configuration finds it: a metric-compatible twin first, then the
// configuration's choice for the family it files the name under, then
// DejaVu Sans. A name the configuration knows nothing of takes the class
// its pitch-and-family gives (roman, swiss, modern), as GDI's mapper does
// for a face it lacks. Only the faces we install are candidates, so that a
// machine with more fonts resolves every name alike. The Chinese faces are
// mapped as they always were, and Symbol to its metric twin.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/gdidefs.h"
#include "gdi/least_recently_used.h"

namespace gdi {

// A face we install: its family as the configuration names it, its files
// by style, each under its package's folder, and the code page of its
// script, which the default character set reads byte text in. A style
// without a file is made from the regular one.
struct FaceFiles {
    const char* family;
    const char* regular;
    const char* bold;
    const char* italic;
    const char* boldItalic;
    unsigned codePage;
};

// Names resolved and kept, the least recently used dropped first.
constexpr size_t kFaceNamesHeld = 1024;

class FaceResolver {
public:
    static FaceResolver& shared();

    // The index of the face the LOGFONT's name and pitch-and-family resolve to.
    int faceOf(const LOGFONT& log);

    static const FaceFiles& face(int index);
    static const FaceFiles& defaultFace();
    static const FaceFiles& cjkFace();
    // The path of an installed font file; empty when it is not installed.
    static std::string pathOf(const char* file);
    // What a name is resolved and kept by: its name and the class asked for.
    static std::string nameKeyOf(const LOGFONT& log);

private:
    FaceResolver();
    // familyClass: 1 roman, 2 swiss, 3 modern, 0 none.
    int resolve(const std::string& name, int familyClass) const;
    std::vector<std::string> familiesFor(const std::string& name) const;
    int firstInstalled(const std::vector<std::string>& families) const;

    FcConfig* config_ = nullptr;
    std::vector<std::string> unknownTail_;  // what the configuration gives after a name it does not know
    std::vector<std::string> classFamilies_[4];  // what it gives for each class's generic family
    std::mutex lock_;
    std::unordered_map<std::string, int> resolved_;
    LeastRecentlyUsed<std::string> order_;
};

}  // namespace gdi
