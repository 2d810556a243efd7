#include "gdi/metafile/metafile_player.h"

namespace gdi {

MetafilePlayer::MetafilePlayer(HDC dc, const RECT& dest) : m_dc(dc), m_dest(dest), m_count(dc, dest)
{
    m_savedDc = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
}

MetafilePlayer::~MetafilePlayer()
{
    RestoreDC(m_dc, m_savedDc);
    for (HGDIOBJ object : m_created)
        DeleteObject(object);
}

void MetafilePlayer::SaveState()
{
    m_count.ChargeSavedState();
    SaveDC(m_dc);
    m_savedMaps.push_back(m_map);
}

void MetafilePlayer::RestoreState(int relative)
{
    int depth = int(m_savedMaps.size());
    int count = relative < 0 ? -relative : depth - relative + 1;
    if (count <= 0 || count > depth)
        return;
    RestoreDC(m_dc, -count);
    m_map = m_savedMaps[size_t(depth - count)];
    m_savedMaps.resize(size_t(depth - count));
}

}  // namespace gdi
