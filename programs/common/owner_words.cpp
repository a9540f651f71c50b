/*
 * Adds to an error message who owns the file or folder concerned and who is running the tool.
 * appendOwners asks the platform for the owners along the path, picks the parts that fit the kind
 * of failure and closes with the user. Each part ends in "; " so that the next can follow
 * directly.
 */
#include "programs/common/owner_words.h"

namespace {

// An account without a name is shown by its number, as in "uid 1000".
void appendAccount(Message& out, const UserAccount& account) {
  if (account.name.length > 0) {
    appendPrintable(out, view(account.name));
  } else {
    append(out, "uid ");
    appendNumber(out, account.id);
  }
}

void appendOwned(Message& out, std::string_view what, const Text<4096>& path,
                 const UserAccount& owner) {
  append(out, what);
  appendPrintable(out, view(path));
  append(out, ", owned by ");
  appendAccount(out, owner);
  append(out, "; ");
}

// The file at the end of the walk: where the links led, and whose it is.
void appendFileOwner(Message& out, const PathOwners& owners) {
  if (owners.throughLinks && owners.leadsTo.length > 0) {
    append(out, "it leads to ");
    appendPrintable(out, view(owners.leadsTo));
    // A missing target has no owner to name, so this part closes itself with "; ", while ", "
    // leads on to the owner.
    append(out, owners.exists ? ", " : ", which is not there; ");
  }
  if (owners.exists) {
    append(out, "owned by ");
    appendAccount(out, owners.owner);
    append(out, "; ");
  }
}

}  // namespace

// These three refusals come from what the path is, not from whose it is, so naming owners would
// not explain them.
bool turnsOnOwners(const Error& error) {
  return error.number == kAccessDenied && error.refusal != kIsFolder &&
         error.refusal != kIsSpecialFile && error.refusal != kReparsePoint;
}

void appendOwners(Message& out, Platform* platform, const Error& error, const char* path,
                  Failed failed) {
  if (platform == nullptr || !turnsOnOwners(error)) return;
  // Its paths are Text<4096>, which static storage keeps off the stack. Calls share it, so they
  // must not overlap.
  static PathOwners owners;
  platform->describeOwners(path, &owners);
  // Leaves before the parenthesis is opened, so the message stays as it was.
  if (!owners.known) return;
  append(out, " (");
  bool folderItself = failed == Failed::kTheFolder || error.part == kTheWorkingFolder;
  if (owners.reached && folderItself) {
    appendOwned(out, "it is ", owners.leadsTo, owners.owner);
  } else if (owners.reached && error.part == kTheFile) {
    appendFileOwner(out, owners);
  }
  // The containing folder matters when a folder on the way failed or a hard link was refused, but
  // not when the path is itself the folder.
  bool holder = !folderItself && (error.part == kAFolder || error.refusal == kForeignHardLink);
  if (owners.reached && holder && owners.folder.length > 0)
    appendOwned(out, "its folder is ", owners.folder, owners.folderOwner);
  if (!owners.reached && owners.blockedBy.length > 0)
    appendOwned(out, "you may not pass through ", owners.blockedBy, owners.blockedByOwner);
  if (owners.reached && owners.linkRefused) {
    append(out, "the link is owned by ");
    appendAccount(out, owners.linkOwner);
    if (owners.linkFolder.length > 0) {
      append(out, " and stands in ");
      appendPrintable(out, view(owners.linkFolder));
      append(out, ", owned by ");
      appendAccount(out, owners.linkFolderOwner);
    }
    append(out, "; ");
  }
  append(out, "you are ");
  appendAccount(out, owners.user);
  append(out, ")");
}
