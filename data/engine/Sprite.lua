-- Script part of the class of sprites. The engine copies every field of
-- tzn.Sprite into the metatable "tzn.Sprite" when it builds the first sprite,
-- after the fields of "tzn.GameNode"; the native methods are registered last
-- and win over a function of the same name here, so none of their names is used.
tzn = tzn or {}

tzn.Sprite = tzn.Sprite or {}
