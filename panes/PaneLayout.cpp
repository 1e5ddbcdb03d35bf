/*
 * Saves and restores the arrangement of a pane control in layout files, and can also build a plain
 * arrangement in code. LoadPaneLayout and RestoreDefaultLayout share one loader and differ in
 * where the file comes from: the program folder or the shipped files. A false result tells the
 * caller that no layout was loaded.
 */
#include "PaneLayout.h"

#include <new>
#include <string_view>
#include <vector>

#include "platform/CFile.h"
#include "platform/ModulePath.h"
#include "platform/ReplaceFile.h"

namespace {

const CString kViewLayoutName = u"MultiPaneCtrl_VENK";
const CString kDefaultLayoutName = u"Default";
const CString kKitPrefix = u"MultiPaneCtrl_";

}  // namespace

CString PaneLayoutPath(const CString& layoutName)
{
    CString file;
    file.Format(u"%s.layout", layoutName);
    // The view's name becomes VENK.layout, while Default stays Default.layout.
    if (file.Find(kKitPrefix) >= 0)
        file.Delete(0, kKitPrefix.GetLength());
    return GetProgramFolder() + file;
}

bool SavePaneLayout(MultiPaneCtrl* ctrl)
{
    if (!ctrl)
        return false;
    std::vector<std::uint8_t> bytes;
    {
        // The state is serialised to memory first, so an exception in SaveState leaves the
        // existing file untouched. The archive is closed before bytes is read.
        CArchive ar(bytes, CArchive::store);
        ctrl->SaveState(ar);
        ar.Close();
    }
    return ReplaceFile(PaneLayoutPath(kViewLayoutName),
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace {

bool LoadLayoutFile(MultiPaneCtrl* ctrl, const CString& path, const std::vector<PaneTab>& tabList)
{
    if (!ctrl)
        return false;
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::typeBinary))
        return false;
    try {
        CArchive ar(&file, CArchive::load);
        return ctrl->LoadState(ar, tabList);
    } catch (const std::exception&) {
        // An exception can leave the control half filled, so it is emptied before failure is
        // reported.
        ctrl->RemoveAll();
        return false;
    }
}

}  // namespace

bool LoadPaneLayout(MultiPaneCtrl* ctrl, const CString& layoutName, const std::vector<PaneTab>& tabList)
{
    return LoadLayoutFile(ctrl, PaneLayoutPath(layoutName), tabList);
}

bool RestoreDefaultLayout(MultiPaneCtrl* ctrl, const std::vector<PaneTab>& tabList)
{
    if (!ctrl)
        return false;
    ctrl->setUpdatesEnabled(false);
    // The default arrangement is shipped with the program, not a data file.
    const bool loaded = LoadLayoutFile(ctrl, FindShippedFile(kDefaultLayoutName + u".layout"), tabList);
    // Reached after a failed load too, so the control does not stay frozen.
    ctrl->setUpdatesEnabled(true);
    ctrl->update();
    return loaded;
}

void BuildDefaultPaneLayout(MultiPaneCtrl& ctrl, const std::vector<PaneTab>& tabList)
{
    MultiPaneNode& root = ctrl.Root();
    root.Clear();
    MultiPaneNode* pane = &root;
    // Each pass splits the current node and steps into its new child. The root gets 1, its child 0
    // and the grandchild 1; the node below that receives all the tabs.
    for (int splitFlag : {1, 0, 1}) {
        pane->splitFlag = splitFlag;
        pane = pane->AddChild();
    }
    for (const PaneTab& tab : tabList)
        pane->AddTab(tab);
    ctrl.Update();
}
