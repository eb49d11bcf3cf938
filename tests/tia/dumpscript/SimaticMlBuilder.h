#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A data block member for a hand-made export: members of a user data type are written under
// Sections/Section Name="None", as an export with defaults does.
struct Member
{
    QString name;
    QString datatype;
    QList<Member> members;
};

// A SimaticML export (UTF-8 with BOM, v5 interface namespace) of one global data block.
QByteArray simaticMl(const QList<Member>& members,
                     const QString& interfaceNamespace = QStringLiteral(
                         "http://www.siemens.com/automation/Openness/SW/Interface/v5"));
