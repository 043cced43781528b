"""A player's record as keldo-admin shows and sets it, so that no test keeps the record's layout.

fields(admin, game, n) is player n's named fields as `keldo-admin show` prints them (name to
value text), number(...) one number field, set_field(...) runs `keldo-admin set`, and
record_size(admin, game) is the length of one record: the player file's size over the players
`keldo-admin players` lists."""

import os

from harness import admin_run


def _admin(admin, *args):
    code, out, err = admin_run(admin, *[str(a) for a in args])
    if code != 0:
        raise RuntimeError("keldo-admin %s: exit %d: %s" % (args[0], code, err.strip()))
    return out


def fields(admin, game, player):
    values = {}
    for line in _admin(admin, "show", game, player).splitlines():
        name, _type, value = line.split(None, 2)
        values[name] = value
    return values


def number(admin, game, player, name):
    return int(fields(admin, game, player)[name])


def set_field(admin, game, player, name, value):
    _admin(admin, "set", game, player, name, value)


def record_size(admin, game):
    players = len(_admin(admin, "players", game).splitlines())
    return os.path.getsize(os.path.join(game, "ZELTOR.DAT")) // players
