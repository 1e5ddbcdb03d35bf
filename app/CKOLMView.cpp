#include "CKOLMView.h"

#include "platform/gui/CommandManager.h"
#include "platform/gui/ResourceModule.h"
#include "resources/ResourceIds.h"

CKOLMView::CKOLMView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void CKOLMView::InstallAccelerators(CommandManager& commands)
{
    if (const ResAccelTable* table = FindProgramAccelerators(IDR_MAINFRAME))
        commands.InstallAccelerators(this, *table);
}
