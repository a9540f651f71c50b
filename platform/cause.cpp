#include "platform/system_error.h"
#include "platform/system_words.h"

void appendCause(Message& out, const Error& error) {
  switch (error.refusal) {
    case kIsFolder:
      append(out, "is a folder");
      return;
    case kIsSpecialFile:
      append(out, kSpecialFileWords);
      return;
    case kNoWriteBit:
      append(out, kNoWriteBitWords);
      return;
    case kForeignLink:
      append(out, "is a symbolic link that neither you nor the owner of the file it leads to made");
      return;
    case kLinkOfManyNames:
      append(out, "is a symbolic link with more than one name, which nobody can vouch for");
      return;
    case kForeignHardLink:
      append(out,
             "has more than one name, in a folder that others than its owner may write: this "
             "name may be somebody else's link to it");
      return;
    case kLinkInOthersFolder:
      append(out,
             "is a symbolic link in a folder that others than its owner may write: somebody "
             "else may have moved it there");
      return;
    case kReparsePoint:
      append(out, "is a symbolic link or junction, which the tool does not follow on Windows");
      return;
    case kNotRefused:
      break;
  }
  if (error.systemError != 0) {
    append(out, describeSystemError(error.systemError));
  } else if (error.number == kShortWrite) {
    append(out, "the disk took fewer bytes than were written");
  } else {
    append(out, "error ");
    appendNumber(out, error.number);
  }
}
