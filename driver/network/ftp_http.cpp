// The unit's FTP server with its users, and its HTTP server.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

}  // namespace

extern "C" {

// Sets up the FTP and HTTP servers and manages the FTP users. External connection and IPv6 support
// are attributes shared by both servers, so the service has to be selected before they are set.
// Single settings go through attributes, while adding or deleting a user sends one command with
// all its values. The user catalog is read as a list with one output array per field.
TOLVANEX_API ViStatus tolvanex_ConfigureFTPServiceType(ViSession instrumentHandle, ViInt32 ftpServiceType) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_FTP_STYP, ftpServiceType, {2, "Ftp Service Type"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureFTPServerSettings(ViSession instrumentHandle, ViBoolean externalConnection,
                                                          ViBoolean ipv6Support, ViBoolean anonymousUsers,
                                                          ViBoolean dataUpload) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The selection must come before the first two settings, because their attribute ids do not
    // name a service. The last two ids belong to FTP alone and are set after the second Select.
    call.Select("FTP")
        .SetBoolean(TOLVANEX_ATTR_ENC, externalConnection, {2, "External Connection"})
        .SetBoolean(TOLVANEX_ATTR_IPVS, ipv6Support, {3, "IPv6 Support"})
        .Select("")
        .SetBoolean(TOLVANEX_ATTR_FTP_AUS, anonymousUsers, {4, "Anonymous Users"})
        .SetBoolean(TOLVANEX_ATTR_FTP_DUPL, dataUpload, {5, "Data Upload"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureFTPUserAdd(ViSession instrumentHandle, ViConstString userName, ViConstString password,
                                                   ViBoolean deleteAllowed, ViBoolean downloadAllowed,
                                                   ViBoolean uploadAllowed) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // User name and password stand in double quotes, unlike the single quotes of the DNS commands.
    // The three rights follow as delete, download, upload, and have to keep that order.
    call.Send("CONF:DATA:CONT:FTP:USER:ADD \"%s\",\"%s\",%s,%s,%s",
              {{userName, {2, "User Name"}}, {password, {3, "Password"}}, tvx::OnOff(deleteAllowed),
               tvx::OnOff(downloadAllowed), tvx::OnOff(uploadAllowed)});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureFTPUserDelete(ViSession instrumentHandle, ViConstString userName,
                                                      ViConstString password) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The command names the user by name and password together, so the caller needs both to delete
    // one.
    call.Send("CONF:DATA:CONT:FTP:USER:DEL \"%s\",\"%s\"", {{userName, {2, "User Name"}}, {password, {3, "Password"}}});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryFTPUsersCatalog(ViSession instrumentHandle, ViInt32 arraySize, ViInt32 bufferSize,
                                                    ViChar userName[], ViBoolean deleteAllowed[],
                                                    ViBoolean downloadAllowed[], ViBoolean uploadAllowed[],
                                                    ViInt32* numberofUsers) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The rights come back in the order used for adding: delete, download, upload. The password is
    // not among the fields read, so a catalog entry alone is not enough for
    // tolvanex_ConfigureFTPUserDelete.
    call.CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("SENS:DATA:CONT:FTP:USER:CAT?")
        .ParseList(arraySize, bufferSize, numberofUsers,
                   {tvx::TextField(userName), tvx::OnField(deleteAllowed), tvx::OnField(downloadAllowed),
                    tvx::OnField(uploadAllowed)});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureHTTPServerSettings(ViSession instrumentHandle, ViBoolean externalConnection,
                                                           ViBoolean ipv6Support) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // These are the same two attributes as in tolvanex_ConfigureFTPServerSettings; only the
    // selected service makes them act on the HTTP server.
    call.Select("HTTP")
        .SetBoolean(TOLVANEX_ATTR_ENC, externalConnection, {2, "External Connection"})
        .SetBoolean(TOLVANEX_ATTR_IPVS, ipv6Support, {3, "IPv6 Support"});
  });
}

}  // extern "C"
