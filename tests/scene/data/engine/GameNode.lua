-- Script part of the class of game nodes. The engine copies every field of
-- tzn.GameNode into the metatable "tzn.GameNode" when it builds the first node;
-- a function here replaces the native method of the same name, so none of the
-- native names is used.
tzn = tzn or {}

tzn.GameNode = tzn.GameNode or {}

-- Classes without a script of their own need their class table before their
-- first node is built.
tzn.Button = tzn.Button or {}
tzn.Dialog = tzn.Dialog or {}
tzn.Label = tzn.Label or {}
tzn.ParticleEffect = tzn.ParticleEffect or {}
