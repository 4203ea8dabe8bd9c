// The field tables of the interface records that the console reads or the log
// prints (see Online/OnlineMeta.h for what a table is).
//
// Params tables give the order in which a command's arguments stand on the
// console line and the names its help line shows; result tables give what a
// command's result line prints. A record without a table here reads no
// argument and prints as "{  }".
//
// Every translation unit that parses or prints one of these records must see
// the same tables, so the parsing and printing headers include this one.
#pragma once

#include "Online/Auth.h"
#include "Online/Connectivity.h"
#include "Online/ExternalUI.h"
#include "Online/Friends.h"
#include "Online/Lobbies.h"
#include "Online/LobbyTypes.h"
#include "Online/OnlineMeta.h"
#include "Online/Privileges.h"

// Authentication. The credentials token is listed but never read from a line.
QZ_ONLINE_FIELDS(QZ::Online::FAuthLogin::Params, PlatformUserId, CredentialsType, CredentialsId,
                 CredentialsToken, Scopes);
QZ_ONLINE_FIELDS(QZ::Online::FAuthLogin::Result, AccountInfo);
QZ_ONLINE_FIELDS(QZ::Online::FAuthLogout::Params, LocalUserId);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGenerateAuthToken::Params, LocalUserId, Type, Scopes);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGenerateAuthToken::Result, Type, Token);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGetAuthToken::Params, LocalUserId, Type, Scopes);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGetAuthToken::Result, Token);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGenerateAuthCode::Params, LocalUserId, Type, Scopes);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGenerateAuthCode::Result, Code);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGetAccountByPlatformUserId::Params, PlatformUserId);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGetAccountByPlatformUserId::Result, AccountInfo);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGetAccountByAccountId::Params, LocalUserId);
QZ_ONLINE_FIELDS(QZ::Online::FAuthGetAccountByAccountId::Result, AccountInfo);
QZ_ONLINE_FIELDS(QZ::Online::FAccountInfo, PlatformUserId, UserId, LoginStatus);

// Connectivity.
QZ_ONLINE_FIELDS(QZ::Online::FGetConnectionStatus::Params, ServiceName);
QZ_ONLINE_FIELDS(QZ::Online::FGetConnectionStatus::Result, Status);

// External user interface.
QZ_ONLINE_FIELDS(QZ::Online::FExternalUIShowFriendsUI::Params, LocalUserId);

// Friends.
QZ_ONLINE_FIELDS(QZ::Online::FQueryFriends::Params, LocalUserId);
QZ_ONLINE_FIELDS(QZ::Online::FGetFriends::Params, LocalUserId);
QZ_ONLINE_FIELDS(QZ::Online::FGetFriends::Result, Friends);
QZ_ONLINE_FIELDS(QZ::Online::FFriendEntry, UserId, InviteStatus);

// Privileges.
QZ_ONLINE_FIELDS(QZ::Online::FQueryUserPrivilege::Params, LocalUserId, Privilege);
QZ_ONLINE_FIELDS(QZ::Online::FQueryUserPrivilege::Result, PrivilegeResult);

// Lobbies. FLobby prints only these five of its fields.
QZ_ONLINE_FIELDS(QZ::Online::FCreateLobby::Params, LocalUserId, LocalName, SchemaName, MaxMembers, JoinPolicy,
                 Attributes, LocalUsers);
QZ_ONLINE_FIELDS(QZ::Online::FCreateLobby::Result, Lobby);
QZ_ONLINE_FIELDS(QZ::Online::FLeaveLobby::Params, LocalUserId, LobbyId);
QZ_ONLINE_FIELDS(QZ::Online::FGetJoinedLobbies::Params, LocalUserId);
QZ_ONLINE_FIELDS(QZ::Online::FGetJoinedLobbies::Result, Lobbies);
QZ_ONLINE_FIELDS(QZ::Online::FLobbyLocalUser, LocalUserId, Attributes);
QZ_ONLINE_FIELDS(QZ::Online::FLobby, LobbyId, LocalName, SchemaName, MaxMembers, JoinPolicy);
