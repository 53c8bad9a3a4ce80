package com.example.shop;

public class Slot {
    public int hour;
    private String note = "free";

    public String getNote() {
        return note;
    }

    public void setNote(String note) {
        this.note = note;
    }
}
