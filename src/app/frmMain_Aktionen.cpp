// frmMain: the actions on the hits (send to the player, drag out).
#include "frmMain.h"

#include "res/resource.h"

void frmMain::InitAktionen() {}

void frmMain::cmdHinzufügen_Click() {}
