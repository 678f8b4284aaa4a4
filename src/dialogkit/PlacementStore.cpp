/*
 * Restores and saves one window's placement through the state store. The first restore captures
 * the window's own placement, centred on the primary screen, as the fallback, and reads the
 * show-state override once; each save writes that same override back beside the placement bytes.
 * After each call m_wpStored holds what was applied or saved, or the fallback when nothing usable
 * is stored.
 */
#include "dialogkit/PlacementStore.h"

#include "platform/StateStore.h"

bool PlacementStore::RestorePlacement(IPlacementWindow &wnd, const QString &strKey,
                                      const QString &strSection)
{
    if (m_bFirstRestore) {
        m_bFirstRestore = false;
        // The flag is already cleared, so a failed read here is not retried and later calls skip
        // this block.
        if (!wnd.GetWindowPlacement(m_wpDefault))
            return false;
        const QList<QRect> screens = wnd.ScreenRects();
        if (!screens.isEmpty())
            m_wpDefault.rcNormalPosition = CentredOn(m_wpDefault.rcNormalPosition, screens[0]);
        m_nShowOverride = GetProfileInt(strSection, QString(), 0);
    }

    // A missing value becomes an empty block, which FromBytes rejects because it is not 44 bytes.
    const auto stored =
        WindowPlacement::FromBytes(GetProfileBinary(strSection, strKey).value_or(QByteArray()));
    if (!stored || !IsRestorable(*stored, wnd.ScreenRects())) {
        m_wpStored = m_wpDefault;
        return false;
    }
    m_wpStored = *stored;
    m_wpStored.rcNormalPosition = ClampToScreen(m_wpStored.rcNormalPosition, wnd.ScreenRects(),
                                                wnd.AvailableRects(), wnd.MinimumSize());
    m_wpStored.showCmd = ApplyShowOverride(m_wpStored, m_nShowOverride);
    return wnd.SetWindowPlacement(m_wpStored);
}

bool PlacementStore::SavePlacement(const IPlacementWindow &wnd, const QString &strKey,
                                   const QString &strSection)
{
    if (!wnd.GetWindowPlacement(m_wpStored))
        return false;
    const bool bPlacement = WriteProfileBinary(strSection, strKey, m_wpStored.ToBytes());
    const bool bOverride = WriteProfileInt(strSection, QString(), m_nShowOverride);
    return bPlacement && bOverride;
}
