#include "WorkingDatabaseDamageMessage.h"

#include "platform/Format.h"
#include "platform/gui/ResourceModule.h"
#include "resources/ResourceIds.h"

CString WorkingDatabaseDamageMessage(const WorkingDatabaseDamage& damage)
{
    using Kind = WorkingDatabaseDamage::Kind;
    const bool logBeside = damage.kind == Kind::LogInPart || damage.kind == Kind::LogNotOwn;
    const UINT found = damage.kind == Kind::OtherTable    ? IDS_WORKING_DB_OTHER_TABLE
                       : damage.kind == Kind::Damaged     ? IDS_WORKING_DB_DAMAGED
                       : damage.kind == Kind::NothingUsed ? IDS_WORKING_DB_FOREIGN_LOG
                       : logBeside                        ? IDS_WORKING_DB_UNPROVEN_LOG
                                                          : IDS_WORKING_DB_UNREADABLE;
    // Where what SQLite proves of the file stayed in use, its tests are offered.
    const UINT frame = logBeside ? IDS_WORKING_DB_KEPT_ASIDE_OFFERED : IDS_WORKING_DB_KEPT_ASIDE;
    return FormatText(LoadResString(frame), LoadResString(found), damage.keptAs);
}
