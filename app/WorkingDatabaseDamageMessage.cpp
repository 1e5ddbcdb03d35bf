/*
 * Builds the note from nested resource strings: one text for what was found, one for the name it
 * was kept under and one for how the list starts, all set into a frame text. The kind of damage
 * picks the first, with the journal and log flags choosing among variants by table lookup.
 */
#include "WorkingDatabaseDamageMessage.h"

#include "platform/Format.h"
#include "platform/gui/ResourceModule.h"
#include "resources/ResourceIds.h"
#include "store/KeptFilesTold.h"

namespace {

// By what was kept beside the file: [journal][log].
constexpr UINT kNothingUsed[2][2] = {{IDS_WORKING_DB_UNREADABLE, IDS_WORKING_DB_LOG_NOT_USED},
                                     {IDS_WORKING_DB_JOURNAL_NOT_USED, IDS_WORKING_DB_SIDE_FILES_NOT_USED}};
constexpr UINT kWithoutFile[2][2] = {{IDS_WORKING_DB_UNREADABLE, IDS_WORKING_DB_LOG_WITHOUT_FILE},
                                     {IDS_WORKING_DB_JOURNAL_WITHOUT_FILE, IDS_WORKING_DB_SIDE_FILES_WITHOUT_FILE}};
constexpr UINT kKept[2][2] = {{IDS_WORKING_DB_KEPT_AS, IDS_WORKING_DB_KEPT_WITH_LOG},
                              {IDS_WORKING_DB_KEPT_WITH_JOURNAL, IDS_WORKING_DB_KEPT_WITH_SIDE_FILES}};

UINT Found(const WorkingDatabaseDamage& damage)
{
    using Kind = WorkingDatabaseDamage::Kind;
    switch (damage.kind) {
    case Kind::Unreadable:
        return IDS_WORKING_DB_UNREADABLE;
    case Kind::OtherTable:
        return IDS_WORKING_DB_OTHER_TABLE;
    case Kind::Damaged:
        return IDS_WORKING_DB_DAMAGED;
    case Kind::ReadOnly:
        return damage.writeRefused ? IDS_WORKING_DB_WRITE_REFUSED : IDS_WORKING_DB_READ_ONLY;
    case Kind::LogInPart:
        return damage.logApplied ? IDS_WORKING_DB_LOG_IN_PART : IDS_WORKING_DB_LOG_NONE_APPLIED;
    case Kind::LogNotOwn:
        return IDS_WORKING_DB_LOG_NOT_OWN;
    case Kind::OddSideFile:
        return IDS_WORKING_DB_ODD_SIDE_FILE;
    case Kind::NothingUsed:
        break;
    }
    // Reached for NothingUsed, where the flags serve as indexes and so must be 0 or 1: no file and
    // no journal but a log gives kWithoutFile[0][1], the text for a log without its file.
    return (damage.fileKept ? kNothingUsed : kWithoutFile)[damage.journal][damage.log];
}

}  // namespace

CString WorkingDatabaseDamageMessage(const WorkingDatabaseDamage& damage, bool offered)
{
    // Side files kept without a file are the set's name themselves.
    const UINT kept = damage.fileKept ? kKept[damage.journal][damage.log] : IDS_WORKING_DB_KEPT_AS;
    // The inner FormatText puts the profiles path into its text before the outer one places all
    // three; their order here must match the placeholders of the frame string.
    return FormatText(LoadResString(IDS_WORKING_DB_KEPT_ASIDE), LoadResString(Found(damage)),
                      FormatText(LoadResString(kept), InProfilesFolder(damage.keptAs)),
                      LoadResString(offered ? IDS_WORKING_DB_OFFERED : IDS_WORKING_DB_STARTS_EMPTY));
}
