// Scaffolding: start-up, options and the database lifecycle are being built.
#include "core/App.h"

void Application::Event_Open() {}
void Application::Event_Close() {}
void Application::Event_UnhandledException(const QString&) {}
void Application::InitializeApp() {}
bool Application::YesNoQuit(const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&) { return false; }
void Application::StartTimers() {}
QString Application::GetDefaultFolder() { return QString(); }
QString Application::GetBackupFolder() { return QString(); }
void Application::CreateOptionsFile() {}
void Application::LoadOptions() {}
void Application::SaveOptions() {}
void Application::DeleteOptionsFile() {}
QString Application::AskUser() { return QString(); }
bool Application::OpenDatabase() { return false; }
bool Application::CreateDatabase(const QString&) { return false; }
void Application::SetInMemoryJournaling(bool, bool) {}
QString Application::SelectDatabaseDialog(const QString&, const QString&) { return QString(); }

UserOptions::UserOptions() {}
void UserOptions::SetDisplayOptions() {}
void UserOptions::SetImportOptions() {}
void UserOptions::SetMatchPageOptions() {}
void UserOptions::UpdateDisplayOptions() {}
void UserOptions::UpdateImportOptions() {}
void UserOptions::UpdateMatchPageOptions() {}
