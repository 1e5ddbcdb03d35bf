#include "WorkingDatabaseDamageMessage.h"

#include "platform/Format.h"
#include "platform/gui/ResourceModule.h"
#include "resources/ResourceIds.h"

CString WorkingDatabaseDamageMessage(const WorkingDatabaseDamage& damage)
{
    using Kind = WorkingDatabaseDamage::Kind;
    const UINT found = damage.kind == Kind::OtherTable   ? IDS_WORKING_DB_OTHER_TABLE
                       : damage.kind == Kind::Damaged    ? IDS_WORKING_DB_DAMAGED
                       : damage.kind == Kind::ForeignLog ? IDS_WORKING_DB_FOREIGN_LOG
                                                         : IDS_WORKING_DB_UNREADABLE;
    return FormatText(LoadResString(IDS_WORKING_DB_KEPT_ASIDE), LoadResString(found), damage.keptAs);
}
