#pragma once
// The relative's links panel below its widgets: the form letter and its
// mail address, and the panel's own writes and deletes of stored links.

#include <QString>
#include <QStringList>
#include <optional>

namespace LinkMethods {

// The letter with "~" as line marks: "Hi <first name>,~~<letter>", then
// "~~Sincerely~<name>~<email>" when a signature name is set. The contact
// name is the salutation when it is not empty, else the relative's name.
QString CreateFormLetter(const QString& contactName, const QString& relativeName, const QString& letter,
                         const QString& myName, const QString& myEmail);
// The letter's line marks as CR LF.
QString LetterLines(const QString& letter);

// The addresses of an e-mail field, split at ";" and ",", trimmed, empty
// pieces dropped. Nothing when any address is unsafe to put in a mail link:
// anything but one "@" with text on both sides, or a blank, control
// character, "?", "&", "#", "%", "<", ">" or quote in it.
std::optional<QStringList> MailAddresses(const QString& field);
bool IsMailAddress(const QString& address);
// The first address of the field that MailAddresses refuses, trimmed; empty
// when every address is usable.
QString RefusedMailAddress(const QString& field);
// "mailto:" with the addresses joined by ",", "?subject=" and "&body=",
// every part percent-encoded (line breaks of the body as %0D%0A; those of
// the subject as blanks). Empty when the field
// holds no address or an address that is refused.
QString MailToAddress(const QString& field, const QString& subject, const QString& body);

// ---- Stored links (RelativeLinks)
// The source a tree link is filed under: under 23andMe an Ancestry or
// MyHeritage address goes to those sources, any other address to 0; a key
// stays.
qint64 TreeLinkSource(qint64 source, const QString& text);
// The panel's save of a tree link: the text replaces the stored link of the
// source (after the 23andMe filing), or is added. An empty text stores
// nothing. True when stored; a database error is reported ("SaveTreeLink").
bool StoreTreeLink(qint64 relativeId, qint64 source, const QString& text);

enum class DeleteResult { Deleted, NotFound, Failed };
// Removes the first stored link of the relative and source (for the profile);
// errors are reported as "DeleteTreeLink" and "DeleteProfileLink".
DeleteResult DeleteTreeLink(qint64 relativeId, qint64 source);
DeleteResult DeleteProfileLink(qint64 relativeId, qint64 profileId, qint64 source);

// The stored text of the relative's first link of the source: a tree link
// with profileId -1, else the profile's link. Nothing when none is stored.
std::optional<QString> StoredLink(qint64 relativeId, qint64 profileId, qint64 source);

}  // namespace LinkMethods
