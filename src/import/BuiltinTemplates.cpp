/*
 * Builds the ready-made import templates as text records and stores a record in the Templates
 * table. Records joins the nine fields of each template with | and returns the list;
 * AddTemplateToDatabase takes one record apart again, looks for a row with its description and
 * hands the values to TemplateEditing::StoreTemplate. IsSaved asks the same table by the same key.
 * The description is therefore the identity of a template, and the order of the fields is an
 * agreement between the two functions that only the field count checks.
 */
#include "import/BuiltinTemplates.h"

#include "common/ReadState.h"
#include "core/Messages.h"
#include "core/ProjectDatabase.h"
#include "import/TemplateEditing.h"

namespace BuiltinTemplates {

// Records copies this name into the instruction texts, so a change here reaches a stored template
// only when its record is stored again.
QString GedMatchDomain() { return QStringLiteral("GEDmatch.com"); }

// Builds the list anew on each call and does not touch the database. In the instruction texts ~
// stands where a new step or paragraph begins, and names in braces such as {source} are plain text
// for the reader; neither is replaced here. A text must not contain |, since that would split it
// into two fields and the whole record would be refused as invalid.
QStringList Records() {
  const QString gm = GedMatchDomain();
  // Despite its name this text goes into two DNA Segments records, number 2 of the free tools and
  // number 4 of Tier 1, so an edit changes both. The two also share their column of number pairs;
  // their descriptions differ in the leading number, which is enough to keep them as separate
  // templates.
  const QString relatives7 =
      QStringLiteral(
          "This import creates or updates DNA Segments between kits  displayed by the GedMatch 'One-to-One Autosomal "
          "DNA Comparison'  and the 'One-to-One X-DNA Comparison' functions.~~*** Important ***~Do not change this "
          "template!  TNWK preprocesses this data to get kit #s and remove commas.  Be sure that kit #s for profile "
          "people are entered on the Profiles page and that TNWK is on the profile to be associated with the "
          "relative.~~On ") +
      gm +
      QStringLiteral(
          " sign into the NEW site:~~Under Free Tools:~1. Select One-to-One Autosomal DNA Comparison~2.  Enter a "
          "GedMatch kit number in Kit Number 1~3.  Enter the kit to compare with in Kit Number 2~4.  Select 'Position "
          "Only'~5.  Press the Compare button~6.  Highlight the page (Ctrl a or Cmd a)~7.  Copy highlighted data (Ctrl "
          "c or Cmd c)");
  // Joins the fields without counting them, so a forgotten field shows only when the record is
  // stored. Split again, the segment record of the Extract group gives 2. Extract Segments as
  // field 2, .csv as field 3, DNA Segments as field 4, the instructions as field 5, Not Applicable
  // as field 6, the number pairs from 8:1 to 16:7 as field 7 and True as field 8.
  auto rec = [](std::initializer_list<QString> fields) { return QStringList(fields).join(QLatin1Char('|')); };
  const QString csv = QStringLiteral(".csv"), paste = QStringLiteral("Paste");
  const QString rel = QStringLiteral("Relatives"), seg = QStringLiteral("DNA Segments"), icw = QStringLiteral("ICWs"),
                anc = QStringLiteral("Ahnentafel");
  // One of these three becomes field 6 of a record. They are passed on as written, so a changed
  // spelling changes the value that is stored.
  const QString find = QStringLiteral("Find Profile in File"), cur = QStringLiteral("Use Current Profile"),
                na = QStringLiteral("Not Applicable");
  // Field 8, turned into a bool when the record is stored. It does not follow from the file type:
  // the Paste records end in False, but so do some .csv ones, such as 4: Extract Trees.
  const QString T = QStringLiteral("True"), F = QStringLiteral("False");
  // These five fill the first field of a record, and the four below fill the second. That is why
  // gmp and gms both exist with the same text: renaming one field must not rename the other.
  const QString r529 = QStringLiteral("529Renew"), pell = QStringLiteral("Pellhaven"), gmp = QStringLiteral("GedMatch"),
                pt = QStringLiteral("Pedigree Thief"), tier1 = QStringLiteral("GedMatch Tier 1");
  const QString s23 = QStringLiteral("23andMe"), ext = QStringLiteral("Extract"), gms = QStringLiteral("GedMatch"),
                mh = QStringLiteral("MyHeritage");
  // The two halves work only around a button name: the first ends with an opening quote and the
  // second begins with the closing one. With Save Matches between them step 7 reads: At 'Save
  // Matches', select date/time. The segment record puts Save Segments there instead.
  const QString mh1516a = QStringLiteral(
      "1. On MyHeritage, navigate to 'DNA Matches' page.~2. Select the Test person for whome the matches are to be "
      "gathered.~3. If updating the database, change sort order to 'Most recent'.~4. Click 'Pedigree Thief' icon.~5. "
      "Change ' number of pages to be read', as required.~6. Click 'Read Matches'.~7. At '");
  const QString mh1516b = QStringLiteral(
      "', select date/time.~8. Click 'Save'.~9. Import the generated 'csv' file.~(This file is also available on an "
      "individual match page.)~");

  // The descriptions must differ from each other, because storing a record whose description is
  // already in the table passes on the Id of that row. Their punctuation counts as well: 2.
  // Extract Segments has a full stop where the others have a colon, and with any other spelling
  // the row stored earlier would no longer be found and a second one would be added beside it.
  return {
      rec({r529, s23, QStringLiteral("1: Load 23andMe Relatives"), csv, rel,
           QStringLiteral("To generate content for this import, open the DNA Relatives page on 23andMe and use the "
                          "529-Gather button for basic information.~To get the fully available  content you also need "
                          "to have completed the 'scan ICWs'. This applies for this one profile.~~1. From the 529Renew "
                          "Results tab, choose the 'Load TNWK Relatives' button~2. When asked on import, select the "
                          "appropriate file (named by default as 529Relatives_{name}_{date}.csv)"),
           find, QStringLiteral("36:1;26:2;27:3;33:12;34:16;37:10;40:11;38:14;42:12;47:9;48:4;29:17;49:8"), T}),
      rec({r529, s23, QStringLiteral("2: Load 23andMe ICW"), csv, icw,
           QStringLiteral("To generate content for this import, you need to open the DNA Relatives page on 23andMe and "
                          "use the 529-Gather button, followed by the 'scan ICWs'. This has to be done for ALL related "
                          "profiles before exporting.~~1. From the 529Renew Results tab, choose the 'Load TNWK ICW' "
                          "button~2. When asked on import, select the appropriate file (they are named "
                          "529_ICWs_{date}.csv by default)"),
           na, QStringLiteral("8:1;9:2;15:3;60:4;61:5"), T}),
      rec({pell, ext, QStringLiteral("1: Extract Relatives"), csv, rel,
           QStringLiteral("Run Pellhaven Export app then import the {source}_Relatives.csv file."), find,
           QStringLiteral("36:1;26:2;27:3;28:4;31:7;32:16;33:17;34:13;37:8;40:9;38:15;39:14;41:5;42:18;47:6;48:10;29:"
                          "12;49:11"),
           T}),
      rec({pell, ext, QStringLiteral("2. Extract Segments"), csv, seg,
           QStringLiteral("Run Pellhaven Extract app then import the {source}_Segments.csv file."), na,
           QStringLiteral("8:1;9:2;12:3;13:4;14:5;15:6;16:7"), T}),
      rec({pell, ext, QStringLiteral("3: Extract ICWs"), csv, icw,
           QStringLiteral("Run Pellhaven Extract app then import the {source}_ICWs.csv file."), na,
           QStringLiteral("8:1;9:2;15:3;60:4;61:5"), T}),
      rec({pell, ext, QStringLiteral("4: Extract Trees"), csv, anc,
           QStringLiteral("Run Pellhaven Export app then import the {source}_Trees.csv file."), na,
           QStringLiteral("1:1;2:2;3:3;51:4;52:5;4:6;6:7;5:8;7:9"), F}),
      rec({gmp, gms, QStringLiteral("1: Free Tools One-To-Many"), paste, rel,
           QStringLiteral("This import creates or updates the Relative Records from the kits displayed on the GedMatch "
                          "'One-to-Many - Original Version' function.~~On ") +
               gm +
               QStringLiteral(" sign into the NEW site:~1.  Under Free Tools~2.  Select 'One-to-Many - Original "
                              "Version'~3.  Enter Kit Number~4.  Click Display Results~5.  Highlight page (Ctrl a or "
                              "Cmd a)~6.  Copy data (Ctrl c or Cmd c)"),
           cur, QStringLiteral("26:1;27:3;48:6;29:5"), F}),
      rec({gmp, gms, QStringLiteral("2: Free Tools One-to-One Autosomal DNA Comparison"), paste, seg, relatives7, find,
           QStringLiteral("8:1;9:3;10:2;11:4;12:5;13:6;14:7;15:8;16:9"), F}),
      rec({gmp, gms, QStringLiteral("3: Free Tools People Who Match Both Kits"), csv, icw,
           QStringLiteral("The Chrome Extension Pedigree Thief is required to use this template.~~This will add ICWs "
                          "for the Relatives in common with each other and skip any Relatives not found in the TNWK "
                          "database.~~On ") +
               gm +
               QStringLiteral(" sign into the NEW site:~~Under Free Tools:~1. Select 'People who match both, or 1 of 2 "
                              "kits'~2.  Enter first kit number~3.  Enter second kit number~4.  Press Display Results "
                              "button~~When the page finishes processing, the Pedigree Thief button will be "
                              "displayed~~5.  Press Save ICW button~6.  Import file named GedMatch ICW {name1} and "
                              "{name2}.csv file"),
           na, QStringLiteral("8:2;9:3"), T}),
      rec({pt, gms, QStringLiteral("1: GedMatch One-To-Many (PT file)"), csv, rel,
           QStringLiteral(
               "If not already done so, enable GedMatch on Pedigree Thief options page.~~This import creates "
               "or updates the Relative Records from the kits displayed on the GedMatch One-to-Many page "
               "using a csv file created by Pedigree Thief.~~TNWK preprocesses this data to remove commas.  "
               "Be sure that kit #s for profile people are entered on the Profiles page.~~On ") +
               gm +
               QStringLiteral(
                   "~1.  Under Free Tools or Tier 1 Tools~2.  Select One-To-Many - <any> Version~3.  Enter "
                   "Kit Number and limit~4.  Press Submit (if required)~5.  Click either 'Save All' or 'Save "
                   "New'~6.  Select saved file from Downloads folder"),
           cur, QStringLiteral("26:1;27:2;31:3;37:5;40:6;41:4;48:8;29:7"), T}),
      rec({pt, gms, QStringLiteral("2: GedMatch Matches from Both or 1 of 2"), csv, rel,
           QStringLiteral(
               "If not already done so, enable GedMatch on Pedigree Thief options page.~~This import creates "
               "or updates the Relative Records from the kits displayed on the GedMatch "
               "People-who-match-both-kits page using a csv file created by Pedigree Thief.~~TNWK "
               "preprocesses this data to remove commas.  Be sure that kit #s for profile people are "
               "entered on the Profiles page.~~On ") +
               gm +
               QStringLiteral("~1.  Under Free Tools~2.  Select 'Match both or 1 of 2'~3.  Enter Kit Numbers~4.  Press "
                              "Submit (if required)~5.  Click either 'Save Matches' when viewing any of the 3 result "
                              "tabs~6.  Select saved file from Downloads folder"),
           cur, QStringLiteral("26:1;27:2;31:3;48:4;29:5"), T}),
      rec({tier1, gms, QStringLiteral("1: Tier 1 One-To-Many"), paste, rel,
           QStringLiteral("This import creates or updates the Relative Records from the GedMatch Tier 1 tool "
                          "'One-To-Many - Classic Version'.~~On ") +
               gm +
               QStringLiteral(" sign into the NEW site:~~Under Tier 1 Tools:~1.   Select 'One-To-Many - Classic "
                              "Version'~2.  Enter Kit Number~3.  Select Limit~4.  Select cM size~5.  Press Submit and "
                              "wait for page to display~5.  Highlight page (Ctrl a or Cmd a)~6.  Copy data (Ctrl c or "
                              "Cmd c)~7.  Select this TNWK import template~8.  Click the Paste button~9.  Click the "
                              "Import button"),
           cur, QStringLiteral("26:3;27:4;37:15;40:16;41:7;48:8;29:9"), F}),
      rec({tier1, gms, QStringLiteral("2: Tier 1 Segment Search"), csv, seg,
           QStringLiteral("This import creates or updates DNA segment data  from the GedMatch Tier 1 'Segment Search' "
                          "function~~On ") +
               gm +
               QStringLiteral(" sign into the NEW site:~~1.  Under Tier 1 Tools~2.  Select 'Segment Search'~3.  Enter "
                              "Kit Number~4.  Enter Max # of matches~5.  Select No on 'Show graphic bar for "
                              "Chromosome?'~5.  Press Submit button~6.  Wait for GEDmatch processing to complete then "
                              "click Download button~7.  Import the file name csvsegmatch_.csv"),
           find, QStringLiteral("8:1;9:2;11:8;12:3;13:4;14:5;15:6;16:7;17:10"), F}),
      rec({tier1, gms, QStringLiteral("3: Tier 1 Triangulations"), csv, icw,
           QStringLiteral("This import creates or updates Triangulation data from the Tier 1 tool "
                          "'Triangulation'~~On ") +
               gm +
               QStringLiteral(", sign into the NEW site:~~1.  Under Tier 1 Tools~2.  Select 'Triangulation'~3.  Enter "
                              "Kit Number~4.  Select 'Max number of closest matches to consider'~5.  Click Submit "
                              "button and wait for page to populate~6.  Click the Download button~7.  Use this "
                              "template to import the .csv file named 'triang_#s'"),
           na, QStringLiteral("8:2;9:5;12:1;13:8;14:9;15:10"), F}),
      rec({tier1, gms, QStringLiteral("4: Free Tools One-to-One Autosomal DNA Comparison"), paste, seg, relatives7,
           find, QStringLiteral("8:1;9:3;10:2;11:4;12:5;13:6;14:7;15:8;16:9"), F}),
      rec({pt, mh, QStringLiteral("1: MyHeritage Matches"), csv, rel,
           mh1516a + QStringLiteral("Save Matches") + mh1516b, cur,
           QStringLiteral("26:3;27:4;28:6;34:11;39:10;41:5;42:12;48:8;29:9;49:7"), T}),
      rec({pt, mh, QStringLiteral("2: MyHeritage Chromosome Browser"), csv, seg,
           mh1516a + QStringLiteral("Save Segments") + mh1516b, find,
           QStringLiteral("8:1;9:3;10:2;11:4;12:5;13:6;14:7;15:10;16:11"), T}),
      rec({pt, mh, QStringLiteral("3: MyHeritage ICWs"), csv, icw,
           QStringLiteral("Load the MyHeritage email files first.  To activate the MyHeritage database in PT, the user "
                          "must set MyHeritage to True in the 'Options' screen. They can then import both files from "
                          "MH to populate the database then use PT to gather ICWs and Triangulations.~~1. Navigate to "
                          "MyHeritage Matches page.~2. Click 'Pedigree Thief' icon.~3. In the 'Save ICWs' section, "
                          "select the date/time.~4. Click 'Save'~5. Import the csv file produced.~(This file is also "
                          "available in the individual Match page.)~"),
           na, QStringLiteral("8:1;9:3;10:2;11:4;15:5"), T}),
      rec({pt, mh, QStringLiteral("4: MyHeritage Triangulations"), csv, icw,
           QStringLiteral("NOTE: Pedigree Thief (PT)  estimates some of the triangulation segments so data may be "
                          "misleading.  (Estimated records are shown indicated in the file. Viewing the triangulation "
                          "in the Chromosome Browser will store the actual figures.)~~To activate the MyHeritage "
                          "database in PT, the user must set MyHeritage to True in the 'Options' screen. They can then "
                          "import both files from MH to populate the database then use PT to gather ICWs and "
                          "Triangulations.~~1. Navigate to MyHeritage Matches page.~2. Click 'Pedigree Thief' icon.~3. "
                          "In the 'Save Triangulationss' section, select the date/time.~4. Click 'Save'~5. Import the "
                          "file named MyHeritage Triangulations for {profile}.~~(This is also available in the "
                          "individual Match page where the file is named 'MyHeritage Triangulations between {profile} "
                          "and {relative}')~~"),
           find, QStringLiteral("8:1;9:2;12:3;13:10;14:11;15:6"), T}),
  };
}

bool IsSaved(const QString& description) {
  // GetData gives no row set both when nothing matches and when the look-up fails, so false does
  // not prove that the template is absent.
  return GetData(QStringLiteral("Select Id from Templates where Description = ?"), {description}) != nullptr;
}

}  // namespace BuiltinTemplates

namespace StringFunctions {

// Adds the template of one record, or replaces the one with the same description, so the same
// record can be stored repeatedly without piling up rows. False means a record with the wrong
// number of fields, a failed look-up or a failure reported by StoreTemplate; a message is shown
// here only for the first.
bool AddTemplateToDatabase(const QString& record) {
  const QStringList f = record.split(QLatin1Char('|'));
  // Has to come before any field is used, as the code below reads positions up to 8. split() keeps
  // empty parts, so an empty field still counts, while a stray | in a text makes one field too
  // many.
  if (f.size() != BuiltinTemplates::kFieldCount) {
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Invalid Template"));
    return false;
  }
  RowSetPtr old = GetData(QStringLiteral("Select Id from Templates where Description = ?"), {f[2]});
  // A failed look-up would leave two templates of one description.
  if (!old && ReadState::LastReadFailed()) return false;
  // The values are given by position, so this order, the order in Records and the members of
  // TemplateValues have to change together. Swapping two text fields would still compile and pass
  // the count. The closing true is not part of the record; it is the same for each template stored
  // this way.
  TemplateValues v{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], Utilities::StringToBoolean(f[8]), true};
  // With no row found the Id is -1, which tells StoreTemplate that there is no earlier template.
  // This can be relied on because a failed look-up has already returned above.
  const qint64 oldId = old ? old->Column(QStringLiteral("Id")).IntegerValue() : -1;
  return TemplateEditing::StoreTemplate(v, oldId, QStringLiteral("AddTemplateToDatabase"));
}

}  // namespace StringFunctions
