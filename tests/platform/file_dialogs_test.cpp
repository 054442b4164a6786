// The scripted file dialogs the harness answers through: queued answers in order, an empty
// answer and an empty queue both a cancel, and every dialog counted.

#include <gtest/gtest.h>

#include "platform/file_dialogs.h"

namespace keyloom {
namespace {

TEST(ScriptedFileDialogs, AnswersInOrderAndCancelsWhenEmptyOrOutOfAnswers) {
    ScriptedFileDialogs dialogs;
    const FileDialogRequest request{L"Export", {{L"XML files", {L"*.xml"}}}, L"profile", L"xml"};
    dialogs.QueueAnswer(L"C:\\Users\\\u00e9\\profile.xml");
    dialogs.QueueAnswer(L"");
    dialogs.QueueAnswer(L"/home/u/in.xml");
    EXPECT_EQ(dialogs.SaveFile(request), L"C:\\Users\\\u00e9\\profile.xml");
    EXPECT_EQ(dialogs.OpenFile(request), std::nullopt) << "an empty answer is a cancel";
    EXPECT_EQ(dialogs.OpenFile(request), L"/home/u/in.xml");
    EXPECT_EQ(dialogs.OpenFile(request), std::nullopt) << "no answer left is a cancel";
    EXPECT_EQ(dialogs.Asked(), 4);
}

}  // namespace
}  // namespace keyloom
