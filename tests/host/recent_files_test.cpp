/*
 * Tests RecentFiles against a recently-used.xbel inside a temporary folder. A first add creates
 * the list with the file's URL, its MIME type and a Kestrova application element, and keeps it
 * private. Adding the same file again raises that element's count, while another program's
 * bookmark survives. A list that cannot be parsed makes add fail and is left byte for byte as it
 * was. Helpers read the list back as raw text or walk it with QDomDocument to find one application
 * element.
 */
#include "services/recent_files.hpp"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kestrova::host {
namespace {

// A list as GTK writes it, with another program's entry that must survive.
const char* const kOtherProgramsList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/user/notes.txt" added="2026-01-01T10:00:00.000000Z" modified="2026-01-01T10:00:00.000000Z" visited="2026-01-01T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-01T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

const QString kArchiveType = QStringLiteral("application/x-kestrova-archive");

class RecentFilesTest : public ::testing::Test {
protected:
    test::TempDir folder;
    // The list sits under share/ in a new temporary folder, which has no such folder yet. The
    // first test's successful add therefore also covers creating missing parent folders.
    QString listFile = QDir(QString::fromStdString(folder.path().string()))
                           .filePath(QStringLiteral("share/recently-used.xbel"));
    // Declared after listFile on purpose: members are initialized in declaration order, so
    // listFile already holds its path here.
    RecentFiles recent{listFile};

    void writeList(const QByteArray& text) {
        QDir().mkpath(QFileInfo(listFile).absolutePath());
        QFile file(listFile);
        // An ASSERT in a void helper ends only this helper, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray listText() const {
        QFile file(listFile);
        // A missing or unreadable file reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The bookmark of `href`'s application element for `program`, or a null element.
    QDomElement application(const QString& href, const QString& program) const {
        QDomDocument document;
        // The parse result is not checked; an unparsable list gives a document with no bookmarks,
        // so the search returns a null element.
        document.setContent(listText());
        for (QDomElement bookmark = document.documentElement().firstChildElement("bookmark");
             !bookmark.isNull(); bookmark = bookmark.nextSiblingElement("bookmark")) {
            if (bookmark.attribute("href") != href) {
                continue;
            }
            // The tag is matched by its prefixed name, as it is written in the file.
            const QDomNodeList apps = bookmark.elementsByTagName("bookmark:application");
            for (int index = 0; index < apps.size(); ++index) {
                if (apps.at(index).toElement().attribute("name") == program) {
                    return apps.at(index).toElement();
                }
            }
        }
        return {};
    }
};

TEST_F(RecentFilesTest, AFirstEntryMakesTheListWithTheFileTypeAndTheProgram) {
    ASSERT_TRUE(recent.add(QStringLiteral("/home/user/档案/示例 档案.resumex"), kArchiveType));

    const QByteArray text = listText();
    EXPECT_TRUE(
        text.contains("href=\"file:///home/user/%E6%A1%A3%E6%A1%88/"
                      "%E7%A4%BA%E4%BE%8B%20%E6%A1%A3%E6%A1%88.resumex\""))
        << text.toStdString();
    EXPECT_TRUE(text.contains("<mime:mime-type type=\"application/x-kestrova-archive\"/>"));
    EXPECT_TRUE(
        text.contains("xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\""));
    const QDomElement kestrova = application(
        "file:///home/user/%E6%A1%A3%E6%A1%88/%E7%A4%BA%E4%BE%8B%20%E6%A1%A3%E6%A1%88.resumex",
        "Kestrova");
    ASSERT_FALSE(kestrova.isNull());
    EXPECT_EQ(kestrova.attribute("count"), "1");
    // Like the gedit entry, the command is single-quoted and ends with the %u placeholder.
    EXPECT_EQ(kestrova.attribute("exec"), "'kestrova %u'");
    // What the user worked on is for their eyes only.
    EXPECT_EQ(QFile::permissions(listFile) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(RecentFilesTest, UsingAFileAgainCountsOnAndKeepsOtherProgramsEntries) {
    writeList(kOtherProgramsList);

    ASSERT_TRUE(recent.add(QStringLiteral("/tmp/a.resumex"), kArchiveType));
    ASSERT_TRUE(recent.add(QStringLiteral("/tmp/a.resumex"), kArchiveType));

    // The second add raises Kestrova's count to 2 rather than adding a bookmark, and gedit's count
    // of 3 is untouched.
    EXPECT_EQ(application("file:///tmp/a.resumex", "Kestrova").attribute("count"), "2");
    EXPECT_EQ(application("file:///home/user/notes.txt", "gedit").attribute("count"), "3");
    // One bookmark for the file (QDom writes attributes in no fixed order).
    EXPECT_EQ(listText().count("href=\"file:///tmp/a.resumex\""), 1);
}

TEST_F(RecentFilesTest, AListThatCannotBeReadIsLeftAsItIs) {
    writeList("<xbel><bookmark href=");

    // Truncated XML makes add return false without rewriting the list, so other programs' history
    // is not lost.
    EXPECT_FALSE(recent.add(QStringLiteral("/tmp/a.resumex"), kArchiveType));
    EXPECT_EQ(listText(), "<xbel><bookmark href=");
}

}  // namespace
}  // namespace kestrova::host
